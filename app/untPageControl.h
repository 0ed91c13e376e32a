#pragma once
// The main window's page control: a tab widget whose tab bar keeps every
// visible page within reach. When the visible tabs fit the bar side by side
// they are laid out without scroll arrows; otherwise the bar scrolls (or,
// with hidden pages, which the tab bar's own scrolling does not handle,
// shrinks the tabs to fit). The mouse wheel and the keyboard step over
// hidden and disabled pages.
#include <QTabBar>
#include <QTabWidget>
#include <vector>

class TPageTabBar : public QTabBar
{
public:
    explicit TPageTabBar(QWidget *parent = nullptr);

    enum class TFitMode { Natural, Fit, Scroll, Shrink };
    // Chooses the layout for the bar's font, width and visible tabs; call it
    // after tabs are shown or hidden.
    void FitTabs(int available);
    TFitMode FitMode() const { return FMode; }
    // The next tab a step of `direction` (+1 or -1) from `from` reaches:
    // the nearest visible and enabled one, `from` itself when there is none.
    int StepFrom(int from, int direction) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFitMode FMode = TFitMode::Natural;
    std::vector<int> FWidths;   // tab widths of the Fit and Shrink modes
};

class TPageControl : public QTabWidget
{
public:
    explicit TPageControl(QWidget *parent = nullptr);
    TPageTabBar *PageTabBar() const { return FTabBar; }
    void FitTabs();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TPageTabBar *FTabBar;
};
