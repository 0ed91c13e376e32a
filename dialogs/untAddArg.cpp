/*
 * A small frameless picker for one formula argument: a loop or a key, and one of its states.
 * SetMode fills the object list with loops or keys and tags the list with the mode; FillStates
 * then chooses the state list from that tag and the chosen object, and runs again on every
 * selection. Which loops count as logic loops comes from BusType, when it is set. OK sets Accepted
 * and accepts; Cancel, Escape and reject all go through the Cancel handler and leave Accepted
 * false.
 */
#include "dialogs/untAddArg.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "dialogs/DialogLook.h"
#include "formulas/untFormulaStrings.h"
#include "model/untZulenTypes.h"
#include "platform/Application.h"
#include "platform/ProgramFont.h"
#include "platform/Tag.h"
#include "platform/UiHooks.h"

TfrmAddArg *frmAddArg = nullptr;

namespace {

// The mode values are stored as cbxArg's tag, which FillStates reads back to tell loops from keys.
constexpr int ModeBuses = 0;
constexpr int ModeKeys = 1;

// Builds a string list from UTF-16 literals, in the order given.
QStringList FromTexts(std::initializer_list<const char16_t *> texts)
{
    QStringList list;
    for (const char16_t *t : texts)
        list << QString::fromUtf16(t);
    return list;
}

QComboBox *MakeList(QWidget *parent, const char *name, int left, int top, int visibleItems)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(left, top, 80, 21);
    list->setEditable(false);   // only the list's own items
    list->setMaxVisibleItems(visibleItems);
    return list;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(left, top, 66, 13);
    return label;
}

} // namespace

TfrmAddArg::TfrmAddArg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAddArg"));
    setModal(true);
    setFixedSize(162, 109);
    setFont(platform::ProgramFont());

    bvlArg = new QFrame(this);
    bvlArg->setObjectName(QStringLiteral("bvlArg"));
    bvlArg->setFrameStyle(QFrame::Box | QFrame::Raised);
    bvlArg->setLineWidth(1);
    bvlArg->setMidLineWidth(1);
    bvlArg->setGeometry(0, 0, 162, 109);

    lblArg = MakeLabel(this, "lblArg", QStringLiteral("Шлейф:"), 6, 16);
    cbxArg = MakeList(this, "cbxArg", 74, 12, 26);
    lblStatus = MakeLabel(this, "lblStatus", QStringLiteral("Состояние:"), 6, 46);
    cbxStatus = MakeList(this, "cbxStatus", 74, 42, 16);
    btnOK = dialogs::MakeButton(*this, QStringLiteral("btnOK"), QStringLiteral("ОК"), 8, 76);
    btnCancel = dialogs::MakeButton(*this, QStringLiteral("btnCancel"), QStringLiteral("Отмена"), 84, 76);
    btnOK->setDefault(true);

    connect(cbxArg, &QComboBox::activated, this, [this] { platform::Guarded([this] { cbxArgSelect(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnCancelClick(); }); });

    FormCreate();
    SetMode(ModeBuses);
}

TfrmAddArg::~TfrmAddArg()
{
    if (frmAddArg == this)
        frmAddArg = nullptr;
}

void TfrmAddArg::FormCreate()
{
    // BusList is filled once, with loops numbered 1 to BusCount, so a list index is the loop's
    // zero-based index; KeyList is rebuilt by each SetMode.
    BusList.clear();
    for (int bus = 1; bus <= BusCount; ++bus)
        BusList << BusObjectText(bus);
    KeyList.clear();
    FireBusStates = FromTexts({u"КЗ", u"НРМ", u"ВНМ", u"ПОЖ", u"ОБР", u"ВКЛ", u"ВЫКЛ"});
    LogicBusStates = FromTexts({u"КЗ", u"L1", u"L2", u"L3", u"L4", u"L5", u"ОБР"});
    MainKeyStates = FromTexts({u"ВКЛ", u"ВЫКЛ", u"ОТКЛ", u"КЗ", u"ОБР"});
    LogicKeyStates = FromTexts({u"ВКЛ", u"ВЫКЛ", u"ОТКЛ"});
    SpecialKeyStates = FromTexts({u"ВКЛ", u"ВЫКЛ", u"ОТКЛ"});
}

bool TfrmAddArg::IsLogicBus(int bus) const
{
    // Without BusType, or with an index outside the loops, a loop is not a logic loop and gets the
    // fire-loop states.
    return BusType && IsBusIndex(bus) && BusType(bus) == btLogic;
}

void TfrmAddArg::SetMode(int mode)
{
    // The keys in panel order up to the fire key, then the logic key of every
    // loop that is a logic loop now.
    KeyList.clear();
    // Panel keys are shown by number, one more than their index, from kiLight to kiFire.
    for (int key = kiLight; key <= kiFire; ++key)
        KeyList << KeyObjectText(key + 1);
    for (int bus = 0; bus < BusCount; ++bus)
        if (IsLogicBus(bus))
            KeyList << KeyObjectText(bus + LogicKeyBase + 1);

    cbxArg->clear();
    if (mode == ModeKeys) {
        lblArg->setText(QStringLiteral("Ключ:"));
        cbxArg->addItems(KeyList);
        platform::SetTag(cbxArg, ModeKeys);
    } else {
        lblArg->setText(QStringLiteral("Шлейф:"));
        cbxArg->addItems(BusList);
        platform::SetTag(cbxArg, ModeBuses);
    }
    // The first object is selected so that FillStates has a current object to read.
    cbxArg->setCurrentIndex(0);
    FillStates();
}

void TfrmAddArg::FillStates()
{
    // Fire-loop states are the default, kept for a loop that is not a logic loop.
    const QStringList *states = &FireBusStates;
    const QString object = cbxArg->currentText();
    if (platform::Tag(cbxArg) == ModeKeys) {
        // The order of tests matters: the fire and fault keys are matched by their exact text
        // first, then any text holding KeyObjectMark counts as a main key, and all the rest as
        // logic keys.
        if (object == KeyObjectText(kiFire + 1) || object == KeyObjectText(kiFault + 1))
            states = &SpecialKeyStates;
        else if (object.contains(KeyObjectMark))
            states = &MainKeyStates;
        else
            states = &LogicKeyStates;
    } else if (IsLogicBus(cbxArg->currentIndex())) {
        // In loop mode the list index is the loop index, since BusList holds the loops in order.
        states = &LogicBusStates;
    }
    cbxStatus->clear();
    cbxStatus->addItems(*states);
    cbxStatus->setCurrentIndex(0);
}

int TfrmAddArg::ShowModal()
{
    cbxArg->setFocus();
    return platform::ExecModal(*this);
}

void TfrmAddArg::cbxArgSelect()
{
    FillStates();
}

void TfrmAddArg::btnOKClick()
{
    // Accepted is set before the window closes, so the caller can read it once the modal run
    // returns.
    Accepted = true;
    accept();
}

void TfrmAddArg::btnCancelClick()
{
    Accepted = false;
    // The base reject is called directly; calling the override below would route straight back
    // here.
    QDialog::reject();
}

void TfrmAddArg::reject()
{
    // Every route to reject, the default Escape handling and closing included, goes through the
    // Cancel handler, so Accepted ends false.
    platform::Guarded([this] { btnCancelClick(); });
}

void TfrmAddArg::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        btnOK->click();
        break;
    case Qt::Key_Escape:
        btnCancel->click();
        break;
    default:
        break;
    }
}

void TfrmAddArg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Only keys without modifiers, or with the keypad modifier alone, are taken: Ctrl+Enter
        // goes on to the base dialog, while keypad Enter presses OK.
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        platform::Guarded([&] { FormKeyDown(event->key()); });
        event->accept();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
