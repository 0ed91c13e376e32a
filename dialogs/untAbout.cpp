/*
 * The about window and the link label it uses. The constructor places the pictures and labels at
 * fixed positions, wires each link label's OnClick to open the web link or a mailto address, and
 * ends with FormCreate, which fills in the application's title and file version. ShowModal centres
 * the window and runs it modally; the close button accepts it. frmAbout holds a shared instance,
 * and the destructor clears it only when it points at the window being destroyed.
 */
#include "dialogs/untAbout.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "dialogs/DialogLook.h"
#include "platform/Application.h"
#include "platform/ProgramFont.h"
#include "platform/UiHooks.h"
#include "platform/VersionInfo.h"

void InitZulenResources();

TfrmAbout *frmAbout = nullptr;

// The maker is not named in the program's sources: a neutral setting, to be
// replaced by the maker's own details.
const QString TMakerInfo::Name = QStringLiteral("Изготовитель прибора");
const QString TMakerInfo::WebSite = QStringLiteral("www.example.com");
const QString TMakerInfo::WebLink = QStringLiteral("http://www.example.com/");
const QString TMakerInfo::Email = QStringLiteral("info@example.com");
const QString TMakerInfo::Credit = QStringLiteral("Построено на Qt 6");

namespace {

// Shown alone when no version can be read, and as the prefix of the version when one can.
const QString VersionCaption = QStringLiteral("Версия");

// A label in the program's font at the given point size, centred unless another alignment is
// given.
QLabel *MakeText(QWidget *parent, const char *name, const QString &text, const QRect &place, bool bold,
                 int points, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(alignment);
    QFont font = platform::ProgramFont(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// The picture is stretched to fill the rectangle given.
QLabel *MakeImage(QWidget *parent, const char *name, const QString &file, const QRect &place)
{
    auto *image = new QLabel(parent);
    image->setObjectName(QLatin1String(name));
    image->setGeometry(place);
    image->setPixmap(QPixmap(file));
    image->setScaledContents(true);
    return image;
}

} // namespace

TLinkLabel::TLinkLabel(QWidget *parent)
    : QLabel(parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Link));
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mousePressEvent(QMouseEvent *event)
{
    // A press is remembered only for the left button, so a release counts as a click only when
    // both press and release were left clicks.
    FPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the left press on this label and the release inside its rectangle; releasing
    // after dragging off the label runs nothing. The base handler runs first, and FPressed is
    // cleared whatever the outcome.
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click && OnClick)
        platform::Guarded([this] { OnClick(); });
}

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // The comma expression runs the resource set-up once, on the first window built, before any
    // picture below is loaded.
    static const bool resources = (InitZulenResources(), true);
    (void)resources;

    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setModal(true);
    setFixedSize(334, 176);
    setFont(platform::ProgramFont());

    const QString info = QStringLiteral(":/images/about_info.png");
    Image1 = MakeImage(this, "Image1", info, QRect(44, 8, 16, 16));
    Label1 = MakeText(this, "Label1", QStringLiteral("Информация о программе"), QRect(64, 6, 206, 20), true, 10);
    // The heading is drawn in the highlight colour, like the captions of the message windows.
    QPalette highlight = Label1->palette();
    highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
    Label1->setPalette(highlight);
    Image2 = MakeImage(this, "Image2", info, QRect(274, 8, 16, 16));

    Image23 = MakeImage(this, "Image23", QStringLiteral(":/images/about_program.png"), QRect(10, 38, 48, 48));
    lblName = MakeText(this, "lblName", QString(), QRect(64, 34, 262, 20), true, 10);
    lblVersionInfo = MakeText(this, "lblVersionInfo", VersionCaption, QRect(64, 54, 262, 20), false, 10);
    Label3 = MakeText(this, "Label3", TMakerInfo::Name, QRect(64, 76, 262, 20), true, 10);

    Image3 = MakeImage(this, "Image3", QStringLiteral(":/images/about_web.png"), QRect(96, 102, 16, 16));
    lblWebSite = new TLinkLabel(this);
    lblWebSite->setObjectName(QStringLiteral("lblWebSite"));
    lblWebSite->setText(TMakerInfo::WebSite);
    lblWebSite->setToolTip(QStringLiteral("Посетить веб-страницу"));
    lblWebSite->move(118, 103);
    lblWebSite->adjustSize();
    // The link labels size themselves to their text after it is set, so the clickable area matches
    // the address shown.
    lblWebSite->OnClick = [this] { lblWebSiteClick(); };

    Image4 = MakeImage(this, "Image4", QStringLiteral(":/images/about_mail.png"), QRect(96, 122, 16, 16));
    lblEmail = new TLinkLabel(this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    lblEmail->setText(TMakerInfo::Email);
    lblEmail->setToolTip(QStringLiteral("Написать письмо"));
    lblEmail->move(118, 123);
    lblEmail->adjustSize();
    lblEmail->OnClick = [this] { lblEmailClick(); };

    Label8 = MakeText(this, "Label8", TMakerInfo::Credit, QRect(10, 152, 200, 16), false, 8,
                      Qt::AlignLeft | Qt::AlignVCenter);

    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setToolTip(QStringLiteral("Закрыть окно"));
    btnClose->setGeometry(246, 148, 80, 21);
    // As the default button, Close is what Enter presses.
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnCloseClick(); }); });

    // FormCreate comes last because it writes into lblName and lblVersionInfo, which must exist by
    // then.
    FormCreate();
}

TfrmAbout::~TfrmAbout()
{
    // The shared pointer is cleared only when it names this window, so a pointer to another
    // instance is not lost.
    if (frmAbout == this)
        frmAbout = nullptr;
}

void TfrmAbout::FormCreate()
{
    lblName->setText(platform::TApplication::Instance().Title);
    ShowVersion(platform::ProgramVersionInfo());
}

void TfrmAbout::ShowVersion(const platform::TVersionInfo &info)
{
    // Without a version block or any translation, the label keeps the bare caption it was created
    // with.
    if (!info.Present || info.Translations.empty())
        return;
    QString version;
    // The file version is looked up in the string table of the first translation listed.
    info.QueryString(platform::VersionTableKey(info.Translations.front()), QStringLiteral("FileVersion"),
                     version);
    lblVersionInfo->setText(VersionCaption + QStringLiteral("  ") + version);
}

int TfrmAbout::ShowModal()
{
    // The window is centred before it is shown, and focus goes to Close first.
    dialogs::CentreOnScreen(*this);
    btnClose->setFocus();
    return platform::ExecModal(*this);
}

void TfrmAbout::lblWebSiteClick()
{
    if (!platform::OpenDocument(TMakerInfo::WebLink))
        platform::ShowError(QStringLiteral("Не возможно открыть ссылку. Возможно, не установлен веб-браузер"));
}

void TfrmAbout::lblEmailClick()
{
    // The mailto prefix turns the address into a request for a new e-mail to it.
    if (!platform::OpenDocument(QStringLiteral("mailto:") + TMakerInfo::Email))
        platform::ShowError(QStringLiteral("Не возможно открыть ссылку. Возможно, не установлен почтовый клиент"));
}

void TfrmAbout::btnCloseClick()
{
    accept();
}
