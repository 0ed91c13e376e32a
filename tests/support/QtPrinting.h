#pragma once
// Texts in test failures as text. Every test unit must print a QString the
// same way (the printers GoogleTest instantiates are shared between units),
// so this header is included in each by tests/CMakeLists.txt.
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
