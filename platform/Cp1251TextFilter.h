#pragma once
// The multi-line counterpart of TCp1251Validator: attached to a plain-text
// edit, it takes out of every insertion (typed, pasted, dropped or set by
// the program) the characters that Windows-1251 cannot hold, so the text
// never holds anything the files and the panel cannot store.

#include <QObject>

class QPlainTextEdit;

namespace platform {

class TCp1251TextFilter : public QObject
{
    Q_OBJECT

public:
    // Filters the edit's document from now on; owned by the edit.
    explicit TCp1251TextFilter(QPlainTextEdit *edit);

private:
    void Filter(int position, int added);

    QPlainTextEdit *FEdit;
    bool FFiltering = false;
};

} // namespace platform
