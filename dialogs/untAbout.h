#pragma once
// The about window: the program's name (which names the edition), its file
// version, the maker, and two links that open the maker's web page and a new
// e-mail to the maker.

#include <QDialog>
#include <QLabel>
#include <functional>

class QPushButton;

namespace platform {
struct TVersionInfo;
}

// The maker's details shown on the about window.
struct TMakerInfo
{
    static const QString Name;
    static const QString WebSite;   // the address as shown
    static const QString WebLink;   // what the web label opens
    static const QString Email;     // the address as shown
    static const QString Credit;    // the line at the bottom
};

// A label that acts as a link: underlined, in the link colour, with the hand
// cursor; a left click released over it runs OnClick.
class TLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget *parent = nullptr);
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool FPressed = false;
};

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    // Shows the window modally, centred on the screen.
    int ShowModal();

    // Shows "Версия  " and the file version of a version block; without a
    // block, a translation or a file version "Версия" stays as it is.
    void ShowVersion(const platform::TVersionInfo &info);

    QLabel *Label1;
    QLabel *lblName;
    QLabel *lblVersionInfo;
    QLabel *Label3;
    TLinkLabel *lblWebSite;
    TLinkLabel *lblEmail;
    QLabel *Label8;
    QPushButton *btnClose;
    QLabel *Image1;
    QLabel *Image2;
    QLabel *Image3;
    QLabel *Image4;
    QLabel *Image23;

    void FormCreate();
    void lblWebSiteClick();
    void lblEmailClick();
    void btnCloseClick();
};

extern TfrmAbout *frmAbout;
