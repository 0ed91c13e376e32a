#include "platform/LogMemo.h"

#include <QFontMetrics>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

// The layout of a log's lines: Qt's plain text layout, which lays out a line
// only when it is needed, with its own reckoning of how wide the lines are.
// Qt's layout remembers only its widest line, by number: once that line goes
// with the oldest, it cannot tell which line is the widest left, and finds
// out by measuring every line held again, in the middle of a paint. This one
// keeps the width of each line it has laid out with the line itself (in the
// line's user state, in 64ths of a pixel; -1 for a line not measured), and
// the widest of them, which is the width it gives for the document. A log's
// lines never wrap, so a line is as wide whatever the width of the view.
class TLogLayout : public QPlainTextDocumentLayout
{
public:
    TLogLayout(QTextDocument *text, const QWidget *view)
        : QPlainTextDocumentLayout(text)
        , FView(view)
    {
    }

    QSizeF documentSize() const override
    {
        return {std::max(qreal(FView->width()), FWidest / 64.0), qreal(document()->lineCount())};
    }
    QRectF frameBoundingRect(QTextFrame *) const override
    {
        return {QPointF(), QSizeF(documentSize().width(), INT_MAX)};
    }
    // As Qt's layout gives it, but the line laid out by this layout.
    QRectF blockBoundingRect(const QTextBlock &line) const override
    {
        if (!line.isValid())
            return {};
        QTextLayout *layout = line.layout();
        if (layout->lineCount() == 0)
            const_cast<TLogLayout *>(this)->LayOut(line);
        QRectF bounds;
        if (line.isVisible()) {
            bounds = QRectF(QPointF(0, 0), layout->boundingRect().bottomRight());
            if (layout->lineCount() == 1)
                bounds.setWidth(std::max(bounds.width(), layout->lineAt(0).naturalTextWidth()));
            const qreal margin = document()->documentMargin();
            bounds.adjust(0, 0, margin, 0);
            if (!line.next().isValid())
                bounds.adjust(0, 0, 0, margin);
        }
        return bounds;
    }

    // Out of sight the layout tells the view nothing; coming back, it finds
    // its widest line again if that went meanwhile.
    void SetAway(bool away)
    {
        blockSignals(away);
        if (!away && FWidestLine < 0 && FWidest > 0)
            Remeasure();
    }

    // Adds `line` after the last line; tells whether the log was empty.
    bool AddLine(const QString &line)
    {
        QTextDocument *text = document();
        const int end = text->characterCount() - 1;
        QTextCursor cursor(text);
        FChange = end == 0 ? FirstLine : LineAdded;
        // Within an edit block a cursor is placed and the line inserted
        // without laying out any line (moving the cursor would lay out the
        // line it starts on).
        cursor.beginEditBlock();
        cursor.setPosition(end);
        if (end > 0)
            cursor.insertBlock();
        cursor.insertText(line);
        cursor.endEditBlock();
        FChange = Other;
        return end == 0;
    }

    // Removes the oldest `count` lines.
    void DropOldest(int count)
    {
        QTextDocument *text = document();
        QTextCursor oldest(text);
        FChange = OldestDropped;
        // Within an edit block, so that the cursor lays out no line as it
        // selects and where it lands.
        oldest.beginEditBlock();
        oldest.setPosition(text->findBlockByNumber(count).position(), QTextCursor::KeepAnchor);
        oldest.removeSelectedText();
        oldest.endEditBlock();
        FChange = Other;
    }

    // While quiet, a line laid out wider than the rest does not make the
    // layout tell the view: whoever lays lines out then reads the size after.
    void SetQuiet(bool quiet) { FQuiet += quiet ? 1 : -1; }

protected:
    void documentChanged(int from, int removed, int added) override
    {
        QTextDocument *text = document();
        const int lines = text->blockCount();
        // The view this tells reads the size once it has laid out the lines
        // it needs.
        SetQuiet(true);
        if (FChange == OldestDropped) {
            // The lines left keep their own records, widths included.
            // Out of sight, the widest line is found again as the log
            // comes back.
            if (FWidestLine >= 0) {
                FWidestLine -= FLines - lines;
                if (FWidestLine < 0 && !signalsBlocked())
                    Remeasure();
            }
            FLines = lines;
            // Told of the removal itself, Qt's layout would look for its end
            // in the document as it is now, far past the first line. Told
            // that the first line changed, it counts the lines right.
            QPlainTextDocumentLayout::documentChanged(0, 0, 0);
        } else if (FChange == FirstLine && lines == 1) {
            // The first line written into an empty log: laid out when needed.
            QTextBlock first = text->firstBlock();
            first.clearLayout();
            first.setUserState(-1);
            FWidest = 0;
            FWidestLine = -1;
            emit update(QRectF(0., -text->documentMargin(), 1000000000., 1000000000.));
        } else if (FChange != Other) {
            // Lines added at the end: those before keep their widths.
            if (FChange == FirstLine)
                text->firstBlock().setUserState(-1);
            FLines = lines;
            QPlainTextDocumentLayout::documentChanged(from, removed, added);
        } else [[unlikely]] {
            Restart(from, removed, added);
        }
        SetQuiet(false);
    }

private:
    // Any change but the log's own (the log emptied, a new font): no width
    // holds. Out of line, as it is rare.
    [[gnu::noinline]] void Restart(int from, int removed, int added)
    {
        QTextDocument *text = document();
        for (QTextBlock line = text->firstBlock(); line.isValid(); line = line.next())
            line.setUserState(-1);
        FWidest = 0;
        FWidestLine = -1;
        FLines = text->blockCount();
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
        // A line changed in place, with the lines as many as before (the only
        // line of a log given a new font), Qt's layout lays out at once: its
        // width is taken from it.
        QTextBlock changed = text->findBlock(from);
        if (changed.isValid() && changed.userState() < 0 && changed.layout()->lineCount() > 0) {
            const int units = int(WidthOf(changed) * 64 + 0.5);
            changed.setUserState(units);
            if (units > FWidest) {
                FWidest = units;
                FWidestLine = changed.blockNumber();
            }
            emit documentSizeChanged(documentSize());
        }
    }

    // Lays out `line` as Qt's layout would, and takes its width.
    void LayOut(const QTextBlock &line)
    {
        QTextDocument *text = document();
        const qreal margin = text->documentMargin();
        QTextLayout *layout = line.layout();
        const QTextOption option = text->defaultTextOption();
        layout->setTextOption(option);
        int extra = 0;
        if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
            extra = QFontMetrics(line.charFormat().font()).horizontalAdvance(QChar(0x21B5));
        qreal available = FView->width();
        if (available <= 0)
            available = qreal(INT_MAX);
        available -= 2 * margin + extra;
        qreal height = 0;
        qreal width = 0;
        layout->beginLayout();
        for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
            row.setLeadingIncluded(true);
            row.setLineWidth(available);
            row.setPosition(QPointF(margin, height));
            height += row.height();
            if (row.leading() < 0)
                height += std::ceil(row.leading());
            width = std::max(width, row.naturalTextWidth() + 2 * margin);
        }
        layout->endLayout();

        const int rows = text->lineCount();
        QTextBlock measured = line;
        measured.setLineCount(line.isVisible() ? layout->lineCount() : 0);
        const int units = int(width * 64 + 0.5);
        measured.setUserState(units);
        bool resized = rows != text->lineCount();
        if (units > FWidest) {
            FWidest = units;
            FWidestLine = line.blockNumber();
            resized = true;
        }
        if (resized && FQuiet == 0) {
            SetQuiet(true);
            emit documentSizeChanged(documentSize());
            SetQuiet(false);
        }
    }

    // The width `line`, laid out, takes with the document's margins.
    qreal WidthOf(const QTextBlock &line) const
    {
        const QTextLayout *layout = line.layout();
        qreal width = 0;
        for (int row = 0; row < layout->lineCount(); ++row)
            width = std::max(width, layout->lineAt(row).naturalTextWidth());
        return width + 2 * document()->documentMargin();
    }

    // Finds the widest of the lines measured.
    void Remeasure()
    {
        FWidest = 0;
        FWidestLine = -1;
        int number = 0;
        // The newest of equals, which goes last.
        for (QTextBlock line = document()->firstBlock(); line.isValid(); line = line.next(), ++number) {
            const int units = line.userState();
            if (units >= 0 && units >= FWidest) {
                FWidest = units;
                FWidestLine = number;
            }
        }
    }

    const QWidget *FView;
    // The lines as of the last change.
    int FLines = 1;
    // The widest line measured (in 64ths of a pixel) and its number; a
    // width with no number is that of a line that went.
    int FWidest = 0;
    int FWidestLine = -1;
    // The change the log is making to its lines.
    enum { Other, FirstLine, LineAdded, OldestDropped } FChange = Other;
    int FQuiet = 0;
};

TLogMemo::TLogMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // A document of its own, set up as the memo sets up the one it makes.
    auto *text = new QTextDocument(this);
    text->setTextWidth(-1);
    FLayout = new TLogLayout(text, viewport());
    FLayout->setPaintDevice(viewport());
    text->setDocumentLayout(FLayout);
    text->setDefaultFont(font());
    setDocument(text);
    // Nothing in a log is undone: no line keeps a record for it, and the
    // text of dropped lines is given back.
    text->setUndoRedoEnabled(false);
    // A frame a line, however wide.
    setLineWrapMode(NoWrap);
    // Not yet in sight.
    FLayout->SetAway(true);
}

void TLogMemo::SetLineLimit(int lines)
{
    FLineLimit = std::max(1, lines);
    if (document()->blockCount() > FLineLimit + Slack())
        DropOldest();
}

bool TLogMemo::Following() const
{
    const QScrollBar *down = verticalScrollBar();
    return down->value() >= down->maximum() && !textCursor().hasSelection();
}

void TLogMemo::AppendLine(const QString &line)
{
    const bool follow = !FAway && Following();
    // A log emptied while out of sight starts again at its top, following.
    if (FLayout->AddLine(line) && FAway) {
        FFollowing = true;
        FTopLine = 0;
    }
    if (document()->blockCount() > FLineLimit + Slack())
        DropOldest();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TLogMemo::DropOldest()
{
    const int dropped = document()->blockCount() - FLineLimit;
    if (dropped <= 0)
        return;
    QScrollBar *down = verticalScrollBar();
    // One line a block: the lines above the view go down by those dropped.
    const int top = std::max(0, (FAway ? FTopLine : down->value()) - dropped);
    FLayout->DropOldest(dropped);
    if (FAway)
        FTopLine = top;
    else
        down->setValue(top);
}

void TLogMemo::SetAway(bool away)
{
    FAway = away;
    FLayout->SetAway(away);
}

void TLogMemo::LayOutFrom(int top)
{
    // As a paint goes: from the document's margin when the view is at the
    // top, down to the line that begins at the view's bottom edge.
    const int height = viewport()->height();
    qreal y = top == 0 ? document()->documentMargin() : 0;
    for (QTextBlock line = document()->findBlockByNumber(top); line.isValid() && y <= height; line = line.next())
        y += FLayout->blockBoundingRect(line).height();
}

void TLogMemo::wheelEvent(QWheelEvent *event)
{
    // A log keeps the font of its window: with Ctrl the wheel scrolls by
    // pages, as over a list, where a read-only memo would zoom.
    if (event->modifiers() & Qt::ControlModifier)
        QAbstractScrollArea::wheelEvent(event);
    else
        QPlainTextEdit::wheelEvent(event);
}

void TLogMemo::hideEvent(QHideEvent *event)
{
    if (!FAway) {
        FFollowing = Following();
        FTopLine = verticalScrollBar()->value();
        SetAway(true);
    }
    QPlainTextEdit::hideEvent(event);
}

void TLogMemo::showEvent(QShowEvent *event)
{
    const bool away = FAway;
    // Until the view is set, it neither paints nor lays out the lines it
    // scrolls over.
    const bool painting = viewport()->updatesEnabled();
    if (painting)
        viewport()->setUpdatesEnabled(false);
    FLayout->SetQuiet(true);
    if (away) {
        SetAway(false);
        // The lines it will show are laid out before the bars are sized, so
        // that its first paint finds no line wider.
        if (!FFollowing)
            LayOutFrom(FTopLine);
    }
    // The memo's own handler sizes the bars for the lines added meanwhile,
    // laying out the newest lines.
    QPlainTextEdit::showEvent(event);
    if (away) {
        if (FFollowing) {
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
        } else {
            verticalScrollBar()->setValue(FTopLine);
        }
    }
    FLayout->SetQuiet(false);
    if (painting)
        viewport()->setUpdatesEnabled(true);
}

} // namespace platform
