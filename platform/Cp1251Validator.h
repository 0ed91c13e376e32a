#pragma once
// Refuses, at the point of entry, characters that Windows-1251 cannot hold:
// set on a line edit (or a spin box, combo box editor...), a keystroke or a
// paste that would bring in such a character is not taken at all, so the
// text never holds anything the files and the panel cannot store.

#include <QValidator>

namespace platform {

class TCp1251Validator : public QValidator
{
    Q_OBJECT

public:
    explicit TCp1251Validator(QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
};

} // namespace platform
