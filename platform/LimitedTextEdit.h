#pragma once
// A multi-line text edit with the class library's memo length limit: no
// edit, typed or pasted, makes the text longer than MaxLength characters,
// a line break counting as two (as the text is stored and counted).

#include <QPlainTextEdit>

namespace platform {

class TLimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TLimitedTextEdit(QWidget *parent = nullptr);

    // 0: no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int maxLength);

    // The text's length with every line break counted as two characters.
    int TextLength() const;
    static int TextLength(const QString &text);

private:
    void Trim(int position, int added);

    int FMaxLength = 0;
    bool FTrimming = false;
};

} // namespace platform
