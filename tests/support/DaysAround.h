#pragma once
// Today's date around an action that writes it: the action ran on the day
// taken before it or, when midnight passed meanwhile, on the day taken
// after it. Make a TDaysAround before the action; a date the action wrote
// is right when it is one of Days() asked afterwards.
#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>

class TDaysAround
{
public:
    TDaysAround()
        : FBefore(QDate::currentDate())
    {
    }
    // The day before the action and, when another one has begun since, that
    // one too.
    QList<QDate> Days() const
    {
        const QDate after = QDate::currentDate();
        return after == FBefore ? QList<QDate>{FBefore} : QList<QDate>{FBefore, after};
    }
    // Days() as written by `format`.
    QStringList Texts(const std::function<QString(const QDate &)> &format) const
    {
        QStringList texts;
        for (const QDate &day : Days())
            texts << format(day);
        return texts;
    }

private:
    QDate FBefore;
};
