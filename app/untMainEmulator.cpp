// The emulator page: its designed part, the per-loop and per-key controls
// built at run time, their handlers and the two emulator timers. The model's
// emulator rules update the controls through EmuControls.
#include "app/untMain.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "model/untBus.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/SpeedButton.h"
#include "platform/Tag.h"

namespace {

constexpr int RowStep = 28;        // vertical distance of the loop and key rows
// Width of every key's timer label, for both the fire and fault keys and those built at run time.
constexpr int TimerLabelWidth = 36;

// Sets the object name that BuildEmulatorPage later looks up with findChild, so a changed name
// leaves that lookup with null.
template <class W>
W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Pads to two digits for control names and captions, e.g. 7 → "07". rightJustified does not
// truncate, so 123 stays "123".
QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// A label sized to its text.
QLabel *AutoLabel(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A transparent label whose colour shows as its background once it is made
// opaque (autoFillBackground), as the key rules do while a key's input is on.
void SetLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, color);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
}

// Sets the text colour through the palette's WindowText role.
void SetTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// An image sized to its picture.
QLabel *Image(QWidget *parent, const QString &name, const QPixmap &picture, int x, int y)
{
    // An empty pixmap gives a 0×0 label, so the front-panel lights built from one are resized
    // afterwards.
    auto *image = Named(new QLabel(parent), name);
    image->setPixmap(picture);
    image->setGeometry(x, y, picture.width(), picture.height());
    return image;
}

QLabel *ResourceImage(QWidget *parent, const QString &name, const char *file, int x, int y)
{
    return Image(parent, name, QPixmap(QStringLiteral(":/images/") + QString::fromLatin1(file)), x, y);
}

// The picture a designed image holds (an empty one for a missing image).
QPixmap PictureOf(const QLabel *image)
{
    // The copy's source for a picture; a null label yields an empty pixmap, so that picture stays
    // blank.
    return image ? image->pixmap() : QPixmap();
}

} // namespace

// ---- The designed part -------------------------------------------------------

void TfrmMain::BuildEmulatorForm()
{
    // Builds the fixed part of the page. It must run before BuildEmulatorPage, which finds the
    // fire and fault key controls by their names and copies its pictures from the hidden icon
    // store made here.
    QWidget *page = tabshtEmulator;

    // The hidden icon store.
    pnlInvisible = Named(new QWidget(page), QStringLiteral("pnlInvisible"));
    pnlInvisible->setGeometry(0, 369, 172, 52);
    pnlInvisible->hide();
    struct Icon { QLabel **image; const char *name; const char *file; };
    const Icon icons[] = {
        {&img_LightOn, "img_LightOn", "emu_light_on.png"}, {&img_LightOff, "img_LightOff", "emu_light_off.png"},
        {&img_SoundOn, "img_SoundOn", "emu_sound_on.png"}, {&img_SoundOff, "img_SoundOff", "emu_sound_off.png"},
        {&img_PPIOn, "img_PPIOn", "emu_ppi_on.png"}, {&img_PPIOff, "img_PPIOff", "emu_ppi_off.png"},
        {&img_DscOut, "img_DscOut", "emu_dsc_out.png"},
        {&imgLED_Gray, "imgLED_Gray", "emu_led_gray.png"}, {&imgLED_Green, "imgLED_Green", "emu_led_green.png"},
        {&imgLED_Red, "imgLED_Red", "emu_led_red.png"}, {&imgLED_Teal, "imgLED_Teal", "emu_led_teal.png"},
        {&imgLED_Blue, "imgLED_Blue", "emu_led_blue.png"}, {&imgLED_Yellow, "imgLED_Yellow", "emu_led_yellow.png"},
        {&imgLED_Skyblue, "imgLED_Skyblue", "emu_led_skyblue.png"},
        {&imgLED_Orange, "imgLED_Orange", "emu_led_orange.png"},
    };
    // The icons sit eight to a row, 21 px apart across and 24 px down; e.g. index 9 lands at x 2 +
    // 1·21 = 23, y 4 + 1·24 = 28.
    int index = 0;
    for (const Icon &icon : icons) {
        *icon.image = ResourceImage(pnlInvisible, QString::fromLatin1(icon.name), icon.file, 2 + (index % 8) * 21, 4 + (index / 8) * 24);
        ++index;
    }

    // The loops.
    gbx_Emu_Buses = Named(new QGroupBox(QStringLiteral(" Состояния шлейфов "), page), QStringLiteral("gbx_Emu_Buses"));
    gbx_Emu_Buses->setGeometry(4, 1, 157, 360);

    // The keys: column headings on the frame, the line before the logic keys.
    gbx_Emu_Keys = Named(new QGroupBox(QStringLiteral(" Ключи "), page), QStringLiteral("gbx_Emu_Keys"));
    gbx_Emu_Keys->setGeometry(452, 1, 317, 360);
    struct Heading { const char *name; const char *text; int x; };
    for (const Heading &h : {Heading{"lbl_Emu_Short", " КЗ ", 123}, Heading{"lbl_Emu_Break", " Обрыв ", 152},
                             Heading{"lbl_Emu_LogicKeys", " Логические ключи ", 208}}) {
        QLabel *label = AutoLabel(gbx_Emu_Keys, QString::fromLatin1(h.name), QString::fromUtf8(h.text), h.x, 0);
        // The headings sit at y 0, on the group's frame; the filled background covers the frame
        // line behind their text.
        label->setAutoFillBackground(true);
    }
    auto *line = Named(new QFrame(gbx_Emu_Keys), QStringLiteral("bvl_Emu_Keys"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // At x 199, between the short and break columns (buttons at x 120 and 159) and the logic keys
    // from x 208.
    line->setGeometry(199, 16, 2, 337);

    // The mimic of the panel's front, in its raised frame.
    auto *bevel = Named(new QFrame(page), QStringLiteral("bvl_Emu_Zulen"));
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Raised);
    bevel->setLineWidth(2);
    bevel->setGeometry(185, 5, 242, 355);
    pnl_Emu_Zulen = Named(new QWidget(page), QStringLiteral("pnl_Emu_Zulen"));
    // Two pixels inside the raised bevel on each side (185 → 187, 242 → 237 wide), so the bevel's
    // border shows around the white front.
    pnl_Emu_Zulen->setGeometry(187, 7, 237, 350);
    {
        QPalette palette = pnl_Emu_Zulen->palette();
        palette.setColor(QPalette::Window, platform::clWhite);
        pnl_Emu_Zulen->setPalette(palette);
        pnl_Emu_Zulen->setAutoFillBackground(true);
    }
    struct Frame { const char *name; int x, y, w, h; };
    for (const Frame &f : {Frame{"shp_Emu_Lights", 35, 42, 168, 95}, Frame{"shp_Emu_Messages", 35, 146, 168, 100},
                           Frame{"shp_Emu_Off", 35, 255, 168, 38}}) {
        auto *frame = Named(new QFrame(pnl_Emu_Zulen), QString::fromLatin1(f.name));
        frame->setGeometry(f.x, f.y, f.w, f.h);
        frame->setStyleSheet(QStringLiteral("QFrame { border: 2px solid #C0C0C0; border-radius: 8px; background: white; }"));
    }
    // Starts from the window's font so only the size (13 px) and weight differ.
    QFont captionFont = font();
    captionFont.setPixelSize(13);
    captionFont.setBold(true);
    struct Caption { const char *name; const char *text; int x, y; QColor color; bool centred; };
    const Caption captions[] = {
        {"lbl_Zulen_Norm", "Норма", 75, 53, platform::clGreen, false},
        {"lbl_Zulen_Fault", "Неисправность", 75, 82, platform::clYellow, false},
        {"lbl_Zulen_Fire", "Пожар", 75, 111, platform::clRed, false},
        {"lbl_Zulen_Message1", "Передача", 74, 148, platform::clBlack, true},
        {"lbl_Zulen_Message2", "сообщения", 74, 164, platform::clBlack, true},
        {"lbl_Zulen_FaultMsg", "Неисправность", 75, 190, platform::clYellow, false},
        {"lbl_Zulen_FireMsg", "Пожар", 75, 219, platform::clRed, false},
        {"lbl_Zulen_Off", "Отключено", 75, 266, platform::clYellow, false},
    };
    for (const Caption &c : captions) {
        QLabel *label = AutoLabel(pnl_Emu_Zulen, QString::fromLatin1(c.name), QString::fromUtf8(c.text), c.x, c.y);
        label->setFont(captionFont);
        // Sized again because AutoLabel measured the text in the label's font before the bold 13
        // px font was set.
        label->adjustSize();
        SetTextColor(label, c.color);
        if (c.centred) {
            // Both lines of the message caption share one centre.
            label->setAlignment(Qt::AlignHCenter);
            // Both lines get a fixed width of 100 from x 74, so each is centred on x 124.
            label->setGeometry(c.x, c.y, 100, label->height());
        }
    }
    // Pointers to the EmuControls fields, so the loop below fills the fields the model's rules
    // later show and hide.
    struct Light { QWidget **on; QWidget **off; const char *onName; const char *offName; int y; };
    const Light lights[] = {
        {&EmuControls.img_Zulen_NormOn, &EmuControls.img_Zulen_NormOff, "img_Zulen_NormOn", "img_Zulen_NormOff", 52},
        {&EmuControls.img_Zulen_FaultOn, &EmuControls.img_Zulen_FaultOff, "img_Zulen_FaultOn", "img_Zulen_FaultOff", 81},
        {&EmuControls.img_Zulen_FireOn, &EmuControls.img_Zulen_FireOff, "img_Zulen_FireOn", "img_Zulen_FireOff", 110},
        {&EmuControls.img_Zulen_FaultMsgOn, &EmuControls.img_Zulen_FaultMsgOff, "img_Zulen_FaultMsgOn", "img_Zulen_FaultMsgOff", 189},
        {&EmuControls.img_Zulen_FireMsgOn, &EmuControls.img_Zulen_FireMsgOff, "img_Zulen_FireMsgOn", "img_Zulen_FireMsgOff", 218},
        {&EmuControls.img_Zulen_OffLedOn, &EmuControls.img_Zulen_OffLedOff, "img_Zulen_OffLedOn", "img_Zulen_OffLedOff", 265},
    };
    // The off image is created first, so the on image, made later, is stacked above it where both
    // are shown.
    for (const Light &l : lights) {
        // Pictures are given by BuildEmulatorPage.
        *l.off = Image(pnl_Emu_Zulen, QString::fromLatin1(l.offName), QPixmap(), 50, l.y);
        *l.on = Image(pnl_Emu_Zulen, QString::fromLatin1(l.onName), QPixmap(), 50, l.y);
        (*l.on)->resize(18, 18);
        (*l.off)->resize(18, 18);
    }
    // The off light starts dark; BuildEmulatorPage does not change this one in its start display.
    EmuControls.img_Zulen_OffLedOn->hide();
    btn_Emu_ResetFire = Named(new QPushButton(QStringLiteral("Сброс пожара"), pnl_Emu_Zulen), QStringLiteral("btn_Emu_ResetFire"));
    btn_Emu_ResetFire->setGeometry(64, 304, 113, 35);
    btn_Emu_ResetFire->setToolTip(QStringLiteral("Сброс пожара"));
    ResourceImage(pnl_Emu_Zulen, QStringLiteral("img_Zulen_Plate"), "emu_plate.jpg", 136, 10);
    ResourceImage(pnl_Emu_Zulen, QStringLiteral("img_Zulen_Emblem"), "emu_emblem.jpg", 7, 7);

    // Decoration between the groups.
    index = 1;
    // x 161 is where the loop group ends (4 + 157) and x 428 just past the mimic's bevel (185 +
    // 242 = 427); three arrows each, one above another.
    for (int x : {161, 428})
        for (int y : {25, 160, 300})
            ResourceImage(page, QStringLiteral("img_Emu_Arrow%1").arg(index++), "emu_arrow.png", x, y);

    // The fire key and the fault key.
    gbx_Emu_BusKeys = Named(new QGroupBox(QStringLiteral(" Специальные ключи "), page), QStringLiteral("gbx_Emu_BusKeys"));
    gbx_Emu_BusKeys->setGeometry(185, 364, 243, 102);
    struct SpecialKey { int key; const char *label; const char *caption; QColor color; int labelX;
                        const char *timer; int timerX; Qt::Alignment timerAlign; const char *panel; int panelX;
                        const char *act; const char *pas; const char *dsc; const char *file; };
    // Each timer stands on its key's outer side: fire's at x 2, aligned right towards its panel at
    // x 45; fault's at x 204, aligned left, just past its panel at 148 + 48.
    const SpecialKey specials[] = {
        {kiFire, "lblKeyFire", "Пожар", platform::clRed, 25, "lblFireTimer", 2, Qt::AlignRight,
         "pnl_Emu_KeyFire", 45, "imgKeyFire_Act", "imgKeyFire_Pas", "imgKeyFire_Dsc", "emu_fire"},
        {kiFault, "lblKeyFault", "Неисправность", platform::clYellow, 130, "lblFaultTimer", 204, Qt::AlignLeft,
         "pnl_Emu_KeyFault", 148, "imgKeyFault_Act", "imgKeyFault_Pas", "imgKeyFault_Dsc", "emu_fault"},
    };
    // For each of the two keys, a coloured caption under a 48×48 panel holds three stacked
    // pictures. Only the passive one is shown at first; the caption's colour stays hidden until
    // its background is made opaque.
    for (const SpecialKey &s : specials) {
        auto *label = Named(new QLabel(QString::fromUtf8(s.caption), gbx_Emu_BusKeys), QString::fromLatin1(s.label));
        label->setGeometry(s.labelX, 80, 85, 13);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setToolTip(QStringLiteral("Ключ выключен"));
        SetLabelColor(label, s.color);
        auto *timer = Named(new QLabel(QStringLiteral(" "), gbx_Emu_BusKeys), QString::fromLatin1(s.timer));
        timer->setGeometry(s.timerX, 40, TimerLabelWidth, 13);
        timer->setAlignment(s.timerAlign | Qt::AlignVCenter);
        auto *panel = Named(new QWidget(gbx_Emu_BusKeys), QString::fromLatin1(s.panel));
        panel->setGeometry(s.panelX, 25, 48, 48);
        const QString file = QStringLiteral(":/images/") + QString::fromLatin1(s.file);
        QLabel *act = Image(panel, QString::fromLatin1(s.act), QPixmap(file + QStringLiteral("_act.png")), 0, 0);
        act->setToolTip(QStringLiteral("Активное состояние"));
        act->hide();
        QLabel *pas = Image(panel, QString::fromLatin1(s.pas), QPixmap(file + QStringLiteral("_pas.png")), 0, 0);
        pas->setToolTip(QStringLiteral("Пассивное состояние"));
        QLabel *dsc = Image(panel, QString::fromLatin1(s.dsc), QPixmap(file + QStringLiteral("_dsc.png")), 0, 0);
        dsc->setToolTip(QStringLiteral("Отключен, пассивное состояние"));
        dsc->hide();
    }

    // The form's bindings.
    connect(btn_Emu_ResetFire, &QPushButton::clicked, this, [this] {
        platform::Guarded([this] { btn_Emu_ResetFireClick(btn_Emu_ResetFire); });
    });
    // Drives the model's calculation steps; tmrCalcTimer stops it at each step's start.
    connect(tmrCalc, &QTimer::timeout, this, [this] { platform::Guarded([this] { tmrCalcTimer(); }); });
    // Drives the keys' tick, whatever a step of tmrCalc is doing.
    connect(tmrTimer, &QTimer::timeout, this, [this] { platform::Guarded([this] { tmrTimerTimer(); }); });
}

// ---- The run-time part -------------------------------------------------------

void TfrmMain::BuildEmulatorPage()
{
    // Connects the model to the page. It first gives the front-panel lights their pictures and
    // start display. It then stores the form's fire and fault key controls in EmuControls, builds
    // the loop, fault-key and logic-key controls, and hands EmuControls to Zulen last, once every
    // entry is set.
    TEmuControls &c = EmuControls;

    // 1. Pictures of the front-panel lights.
    auto setPicture = [](QWidget *image, const QLabel *from) {
        // Only labels take a picture; qobject_cast leaves anything else, or null, untouched.
        if (auto *label = qobject_cast<QLabel *>(image))
            label->setPixmap(PictureOf(from));
    };
    setPicture(c.img_Zulen_NormOn, imgLED_Green);
    for (QWidget *image : {c.img_Zulen_FaultOn, c.img_Zulen_FaultMsgOn, c.img_Zulen_OffLedOn})
        setPicture(image, imgLED_Yellow);
    for (QWidget *image : {c.img_Zulen_FireOn, c.img_Zulen_FireMsgOn})
        setPicture(image, imgLED_Red);
    for (QWidget *image : {c.img_Zulen_NormOff, c.img_Zulen_FaultOff, c.img_Zulen_FireOff, c.img_Zulen_FaultMsgOff,
                           c.img_Zulen_FireMsgOff, c.img_Zulen_OffLedOff})
        setPicture(image, imgLED_Gray);

    // 2. Start display: "Норма" lit, fault and fire dark; the off light keeps
    // its design.
    c.img_Zulen_NormOn->show();
    for (QWidget *image : {c.img_Zulen_FaultOn, c.img_Zulen_FireOn, c.img_Zulen_FaultMsgOn, c.img_Zulen_FireMsgOn,
                           c.img_Zulen_NormOff})
        image->hide();
    for (QWidget *image : {c.img_Zulen_FaultOff, c.img_Zulen_FireOff, c.img_Zulen_FaultMsgOff, c.img_Zulen_FireMsgOff})
        image->show();

    // 3. The fault and fire keys are the form's controls.
    auto label = [this](const char *name) { return tabshtEmulator->findChild<QLabel *>(QString::fromLatin1(name)); };
    auto widget = [this](const char *name) { return tabshtEmulator->findChild<QWidget *>(QString::fromLatin1(name)); };
    c.KeyLabels[kiFault] = label("lblKeyFault");
    c.KeyLabels[kiFire] = label("lblKeyFire");
    c.KeyTimerLabels[kiFault] = label("lblFaultTimer");
    c.KeyTimerLabels[kiFire] = label("lblFireTimer");
    c.KeyPanels[kiFault] = widget("pnl_Emu_KeyFault");
    c.KeyPanels[kiFire] = widget("pnl_Emu_KeyFire");
    c.ActiveImages[kiFault] = widget("imgKeyFault_Act");
    c.ActiveImages[kiFire] = widget("imgKeyFire_Act");
    c.PassiveImages[kiFault] = widget("imgKeyFault_Pas");
    c.PassiveImages[kiFire] = widget("imgKeyFire_Pas");
    c.DisconnectedImages[kiFault] = widget("imgKeyFault_Dsc");
    c.DisconnectedImages[kiFire] = widget("imgKeyFire_Dsc");

    // 4. The loops: state combo and label.
    for (int j = 0; j < BusCount; ++j) {
        const QString number = TwoDigits(j + 1);
        auto *combo = Named(new QComboBox(gbx_Emu_Buses), QStringLiteral("cbx_Emu_Bus") + number);
        combo->setEditable(false);
        // One row per loop, 28 px apart: loop 3 (j 2) sits at y 22 + 56 = 78.
        combo->setGeometry(65, 22 + RowStep * j, 80, combo->sizeHint().height());
        combo->setToolTip(QStringLiteral("Состояние шлейфа ") + QString::number(j + 1));
        combo->setCurrentIndex(1);   // the list is still empty: the loop's type fills it
        // The tag is the loop's index, which EmuBusStateChange uses to find its bus.
        platform::SetTag(combo, j);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            platform::Guarded([this, combo] { EmuBusStateChange(combo); });
        });
        c.BusStateCombos[j] = combo;

        QLabel *label = AutoLabel(gbx_Emu_Buses, QStringLiteral("lbl_Emu_Bus") + number,
                                  QStringLiteral("Шлейф ") + number + QLatin1Char(':'), 8, combo->y() + 3);
        label->setToolTip(QStringLiteral("Шлейф включен"));
        platform::SetTag(label, j);
        c.BusLabels[j] = label;
    }

    // The images of a key panel, each with its hint.
    auto addImages = [&c](QWidget *panel, int key, const QString &number, const QPixmap &active,
                          const QPixmap &passive, const QPixmap &disconnected, int tag) {
        QLabel *act = Image(panel, QStringLiteral("img_Emu_KeyAct") + number, active, 2, 2);
        act->setToolTip(QStringLiteral("Активное состояние"));
        QLabel *pas = Image(panel, QStringLiteral("img_Emu_KeyPas") + number, passive, 2, 2);
        pas->setToolTip(QStringLiteral("Пассивное состояние"));
        QLabel *dsc = Image(panel, QStringLiteral("img_Emu_KeyDsc") + number, disconnected, 2, 2);
        dsc->setToolTip(QStringLiteral("Отключен, пассивное состояние"));
        for (QLabel *image : {act, pas, dsc})
            platform::SetTag(image, tag);
        c.ActiveImages[key] = act;
        c.PassiveImages[key] = pas;
        c.DisconnectedImages[key] = dsc;
    };
    auto addPanel = [this](int x, int y, const QString &number, int tag) {
        auto *panel = Named(new QWidget(gbx_Emu_Keys), QStringLiteral("pnl_Emu_Key") + number);
        panel->setGeometry(x, y, 20, 20);
        platform::SetTag(panel, tag);
        return panel;
    };

    // 5. Light, sound, the main keys and transmission.
    const QPixmap shortGlyph(QStringLiteral(":/images/emu_short.png"));
    const QPixmap breakGlyph(QStringLiteral(":/images/emu_break.png"));
    for (int k = 0; k < FaultKeyCount; ++k) {
        const QString number = TwoDigits(k + 1);
        // Row k at y 20 + 28k, the same rows as the loops.
        QWidget *panel = addPanel(8, 20 + RowStep * k, number, k);
        c.KeyPanels[k] = panel;
        QPixmap active = PictureOf(imgLED_Blue);
        QPixmap passive = PictureOf(imgLED_Gray);
        QString caption = QStringLiteral("К. ") + number;
        // The key's name in the tooltips: the bare number (e.g. "3") for ordinary keys, the quoted
        // caption for light, sound and transmission.
        QString name = QString::number(k + 1);
        switch (k) {
        case kiLight:
            active = PictureOf(img_LightOn);
            passive = PictureOf(img_LightOff);
            caption = QStringLiteral("\"Свет\"");
            name = caption;
            break;
        case kiSound:
            active = PictureOf(img_SoundOn);
            passive = PictureOf(img_SoundOff);
            caption = QStringLiteral("\"Звук\"");
            name = caption;
            break;
        case kiTransmission:
            active = PictureOf(img_PPIOn);
            passive = PictureOf(img_PPIOff);
            caption = QStringLiteral("\"ППИ\"");
            name = caption;
            break;
        default:
            break;
        }
        // Every fault key uses img_DscOut for its disconnected picture; it starts passive, with
        // the other two pictures hidden.
        addImages(panel, k, number, active, passive, PictureOf(img_DscOut), k);
        c.ActiveImages[k]->hide();
        c.DisconnectedImages[k]->hide();

        // Caption at x 38, timer at x 80, short button at x 120 and break button at x 159, under
        // the headings " КЗ " at 123 and " Обрыв " at 152.
        QLabel *label = AutoLabel(gbx_Emu_Keys, QStringLiteral("lbl_Emu_Key") + number, caption, 38, 25 + RowStep * k);
        label->setToolTip(QStringLiteral("Ключ выключен"));
        platform::SetTag(label, k);
        SetLabelColor(label, platform::clLime);
        c.KeyLabels[k] = label;

        auto *timer = Named(new QLabel(QStringLiteral(" "), gbx_Emu_Keys), QStringLiteral("lbl_Emu_KeyTimer") + number);
        timer->setGeometry(80, label->y(), TimerLabelWidth, label->height());
        platform::SetTag(timer, k);
        c.KeyTimerLabels[k] = timer;

        auto *shortButton = Named(new platform::TSpeedButton(gbx_Emu_Keys), QStringLiteral("spdbtn_Emu_Short") + number);
        shortButton->setGeometry(120, label->y() - 2, 27, 17);
        // The short button's group is k + 1 and the break button's is 100·(k + 1), e.g. 1 and 100
        // for the first key. So the two buttons of a key are not in one group; the break button
        // may be released (AllowAllUp true) and the short one may not.
        shortButton->SetGroupIndex(k + 1);
        shortButton->SetAllowAllUp(false);
        shortButton->setIcon(shortGlyph);
        shortButton->setToolTip(QStringLiteral("КЗ в ключе ") + name);
        platform::SetTag(shortButton, k);
        connect(shortButton, &QAbstractButton::clicked, this, [this, shortButton] {
            platform::Guarded([this, shortButton] { EmuKeyShortClick(shortButton); });
        });
        // The short button starts hidden, unlike the break button.
        shortButton->hide();
        c.ShortButtons[k] = shortButton;

        auto *breakButton = Named(new platform::TSpeedButton(gbx_Emu_Keys), QStringLiteral("spdbtn_Emu_Break") + number);
        breakButton->setGeometry(shortButton->x() + 39, shortButton->y(), 27, 17);
        breakButton->SetGroupIndex(100 * (k + 1));
        breakButton->SetAllowAllUp(true);
        breakButton->setIcon(breakGlyph);
        breakButton->setToolTip(QStringLiteral("Обрыв в ключе ") + name);
        platform::SetTag(breakButton, k);
        connect(breakButton, &QAbstractButton::clicked, this, [this, breakButton] {
            platform::Guarded([this, breakButton] { EmuKeyBreakClick(breakButton); });
        });
        c.BreakButtons[k] = breakButton;
    }

    // 6. The logic keys, one beside each loop; shown while the loop is a
    // logic loop.
    for (int n = 0; n < BusCount; ++n) {
        // Logic keys follow the fault keys in the key arrays from LogicKeyBase. Their names use
        // the key's number, their caption the loop's number, and their tags the loop's index,
        // unlike the fault keys' key index.
        const int key = n + LogicKeyBase;
        const QString number = TwoDigits(key + 1);
        // Without a model every logic key is built hidden and disabled.
        const bool logic = Zulen && Zulen->Buses[n]->Type == btLogic;
        QWidget *panel = addPanel(208, 20 + RowStep * n, number, n);
        panel->setVisible(logic);
        c.KeyPanels[key] = panel;
        addImages(panel, key, number, PictureOf(imgLED_Blue), PictureOf(imgLED_Gray), PictureOf(img_DscOut), n);
        // A logic key starts with its active picture shown, the opposite of a fault key.
        c.PassiveImages[key]->hide();
        c.DisconnectedImages[key]->hide();

        QLabel *label = AutoLabel(gbx_Emu_Keys, QStringLiteral("lbl_Emu_Key") + number,
                                  QStringLiteral("Л.к. ") + TwoDigits(n + 1), 235, 25 + RowStep * n);
        label->setToolTip(QStringLiteral("Ключ выключен"));
        label->setEnabled(logic);
        platform::SetTag(label, n);
        SetLabelColor(label, platform::clLime);
        c.KeyLabels[key] = label;

        auto *timer = Named(new QLabel(QStringLiteral(" "), gbx_Emu_Keys), QStringLiteral("lbl_Emu_KeyTimer") + number);
        // The timer starts 7 px after the caption's right edge, so it follows the caption's
        // measured width.
        timer->setGeometry(label->x() + label->width() + 7, label->y(), TimerLabelWidth, label->height());
        timer->setEnabled(logic);
        platform::SetTag(timer, n);
        c.KeyTimerLabels[key] = timer;
    }

    // The model shows itself through the table; a completed step enables the
    // calculation timer again while the page is shown.
    c.CalculateDone = [this] {
        if (tmrCalc && pclMain && pclMain->currentWidget() == tabshtEmulator)
            tmrCalc->start();
    };
    if (Zulen)
        Zulen->SetEmuControls(&c);
}

// Detaches the model first, so its rules never touch deleted controls, then deletes every run-time
// control and nulls its entry. The pictures, captions and buttons go before their panel, since
// deleting a panel first would delete its child pictures and leave dangling entries to delete
// again. The fire and fault key entries belong to the form and are left as they are.
void TfrmMain::FreeEmulatorControls()
{
    TEmuControls &c = EmuControls;
    if (Zulen)
        Zulen->SetEmuControls(nullptr);
    c.CalculateDone = nullptr;
    auto free = [](auto *&control) {
        delete control;
        control = nullptr;
    };
    for (int j = 0; j < BusCount; ++j) {
        free(c.BusStateCombos[j]);
        free(c.BusLabels[j]);
    }
    for (int k = 0; k < KeyCount; ++k) {
        if (k == kiFault || k == kiFire)
            continue;   // the form's own controls
        free(c.ActiveImages[k]);
        free(c.PassiveImages[k]);
        free(c.DisconnectedImages[k]);
        free(c.KeyLabels[k]);
        free(c.KeyTimerLabels[k]);
        // Only fault keys have short and break buttons; logic keys, numbered from LogicKeyBase,
        // have none.
        if (k < FaultKeyCount) {
            free(c.ShortButtons[k]);
            free(c.BreakButtons[k]);
        }
        free(c.KeyPanels[k]);
    }
}

// ---- Handlers ------------------------------------------------------------------

void TfrmMain::EmuBusStateChange(QObject *Sender)
{
    // Passes the combo's current text to the loop its tag names; a combo without a bus (GetBus
    // gives null) changes nothing.
    auto *combo = qobject_cast<QComboBox *>(Sender);
    if (!combo || !Zulen)
        return;
    if (TBus *bus = Zulen->GetBus(platform::Tag(combo)))
        bus->SetStateText(combo->currentText());
}

void TfrmMain::EmuKeyShortClick(QObject *Sender)
{
    auto *button = qobject_cast<platform::TSpeedButton *>(Sender);
    if (!button || !Zulen)
        return;
    const int k = platform::Tag(button);
    // The tag is the fault key's index; the button's Down state sets or clears its short-circuit
    // fault.
    if (k >= 0 && k < FaultKeyCount)
        Zulen->Keys[k]->SetShortFault(button->Down());
}

void TfrmMain::EmuKeyBreakClick(QObject *Sender)
{
    auto *button = qobject_cast<platform::TSpeedButton *>(Sender);
    if (!button || !Zulen)
        return;
    const int k = platform::Tag(button);
    // Same as EmuKeyShortClick, for the open-circuit fault.
    if (k >= 0 && k < FaultKeyCount)
        Zulen->Keys[k]->SetOpenFault(button->Down());
}

void TfrmMain::btn_Emu_ResetFireClick(QObject *)
{
    if (Zulen)
        Zulen->ResetFire();
}

void TfrmMain::tmrTimerTimer()
{
    if (!Zulen)
        return;
    // Each key advances its timer by one tick, fault keys and logic keys alike.
    for (auto &key : Zulen->Keys)
        key->Tick();
}

void TfrmMain::tmrCalcTimer()
{
    // No step starts while one runs; a completed step enables the timer
    // again (TEmuControls::CalculateDone), a failed one leaves it stopped
    // until the page is entered again.
    tmrCalc->stop();
    // Closing the window while the step lets events run waits for the step.
    TOperationGuard step(*this);
    // Lets pending events run before the step, so the step starts from the display as it stands.
    platform::TApplication::Instance().ProcessMessages();
    // The model is checked after the events have run.
    if (!Zulen)
        return;
    Zulen->Calculate();
    // Lets the display catch up with what the step changed.
    platform::TApplication::Instance().ProcessMessages();
}

void TfrmMain::EmulatorPageChange()
{
    // Stops both timers on leaving the emulator tab and starts them on entry. This also restarts a
    // calculation timer that a failed step left stopped.
    const bool shown = pclMain->currentWidget() == tabshtEmulator;
    for (QTimer *timer : {tmrTimer, tmrCalc}) {
        // A running timer keeps its phase.
        if (!shown)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    }
    if (shown)
        for (QComboBox *combo : EmuControls.BusStateCombos)
            EmuBusStateChange(combo);
}
