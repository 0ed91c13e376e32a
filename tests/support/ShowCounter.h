#pragma once
// Counts the times a widget is shown, as it happens: a window shown and
// closed again inside one call, with no event loop running in between, is
// counted too, where sampling isVisible() afterwards or from a timer would
// miss it.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

class TShowCounter : public QObject
{
public:
    explicit TShowCounter(QWidget *widget)
        : FWidget(widget)
    {
        if (FWidget)
            FWidget->installEventFilter(this);
    }
    ~TShowCounter() override
    {
        if (FWidget)
            FWidget->removeEventFilter(this);
    }
    int Shows() const { return FShows; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FWidget && event->type() == QEvent::Show)
            ++FShows;
        return false;
    }

private:
    QPointer<QWidget> FWidget;
    int FShows = 0;
};
