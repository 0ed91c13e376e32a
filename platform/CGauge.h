#pragma once
// A horizontal percentage bar: the bar filled in proportion and the
// percentage centred on it.
//
// Progress always lies within MinValue..MaxValue: a value outside is stored
// as the nearer bound, and moving a bound past Progress moves Progress with
// it. The percentage is (Progress - MinValue) * 100 / (MaxValue - MinValue)
// rounded down, and 0 when the bounds are equal.

#include <QColor>
#include <QWidget>

namespace platform {

class TCGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TCGauge(QWidget *parent = nullptr);

    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    int Progress() const { return FProgress; }
    // A minimum above the maximum raises the maximum with it, a maximum below
    // the minimum lowers the minimum.
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetProgress(int value);
    // Progress + count, clamped like SetProgress.
    void AddProgress(int count);

    int PercentDone() const;
    // The text on the bar, "66%".
    QString PercentText() const;

    QColor ForeColor;
    QColor BackColor;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int FMinValue = 0;
    int FMaxValue = 100;
    int FProgress = 0;
};

} // namespace platform
