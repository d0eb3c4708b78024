/*
 * Reads one page of a document, finds the part or area under a point, and writes changes of text,
 * colour and direction back. refresh() fills the held row that fieldAt() and the commands work
 * from, so it has to succeed first. Changes are stored through write(), which reads the page
 * again, compares it with a basis taken earlier and records an undo step before the file is
 * touched. commitText() takes that basis from the target fieldAt() gave out, setColour() and
 * setDirection() from the held row through command().
 */
#include "page_editor/PageEditorModel.h"

#include "canvas/UndoRecorder.h"
#include "custom_pages/CustomSivunTietojenLuokka.h"
#include "document/ColourTable.h"
#include "document/FileIdentity.h"
#include "document/PageTable.h"
#include "render/AreaTextEdit.h"
#include "render/CustomAreaLines.h"
#include "ui_text/Text.h"

#include <QFileInfo>

#include <functional>

namespace {

// Divisions 0 to 2 are the fixed layouts of partBox(); a page with this one stores its areas as a
// list in tekstivara1.
constexpr qint64 kCustomPage = 3;

CustomSivunTietojenLuokka areaList(const QString &text)
{
    CustomSivunTietojenLuokka list;
    list.LisaaAlueet(text);
    return list;
}

QString typingStep()
{
    return ui_text::text("kielet.UndoTekstit_kirjoitus", "Typing");
}

int areaIndexAt(const QString &areas, QPoint point)
{
    return int(areaList(areas).PalautaAlueNumero(point.x(), point.y()));
}

// The change of area `index` of a custom page: `edit` rewrites that area's line in the page's list
// and leaves every other line and line end as stored; nothing when there is no such area.
std::optional<document::PageChange>
areaChange(const document::PageRow &row, int index,
           const std::function<std::optional<QString>(const QString &areas, int index)> &edit)
{
    const std::optional<QString> areas = index < 0 ? std::nullopt : edit(row.tekstivara1, index);
    if (!areas)
        return std::nullopt;
    document::PageChange change;
    change.pageId = row.ID;
    change.division = row.sivun_jakaminen;
    change.areasBefore = row.tekstivara1;
    change.assignments = {{QStringLiteral("tekstivara1"), *areas}};
    return change;
}

// The change of one column of a page that is not a custom page.
document::PageChange columnChange(const document::PageRow &row, const QString &column, const QVariant &value)
{
    document::PageChange change;
    change.pageId = row.ID;
    change.division = row.sivun_jakaminen;
    change.assignments = {{column, value}};
    return change;
}

} // namespace

bool PageEditorModel::refresh(QString *error)
{
    // The held row is dropped first, so after a failure there is none to act on. An error text is
    // set only when reading failed; a page missing from the document returns false with the text
    // left as it was, which write() turns into pageGoneText().
    m_row.reset();
    if (Tietokantatiedosto.isEmpty() || !QFileInfo::exists(Tietokantatiedosto) || SivunID <= 0)
        return false;
    // The identity is taken before the read. Should the file be replaced in between, the row
    // carries the old identity and commitText() refuses; in the other order, text typed over the
    // old page could land in the new file.
    m_rowDocument = document::fileIdentity(Tietokantatiedosto);
    m_data = document::readPaintData(Tietokantatiedosto);
    if (!m_data.ok) {
        if (error)
            *error = m_data.error;
        return false;
    }
    if (const document::PageRow *page = m_data.page(SivunID))
        m_row = *page;
    return m_row.has_value();
}

QString PageEditorModel::Sivu_sana()
{
    return ui_text::text("YksittaissivunEditointi.Sivu_sana", "Page");
}

QString PageEditorModel::KannenEtukirjain()
{
    return ui_text::text("YksittaissivunEditointi.KannenEtukirjain", "C ");
}

// Here n is the page's place counted from 1. With 12 cells and separate covers that are not
// counted, places 1 to 4 get the cover letter and place 5 is page 1. When they are counted, places
// 1 and 2 keep their numbers, places 3 and 4 are pages 11 and 12, and place 5 is page 3.
std::optional<QString> PageEditorModel::title(const PageEditorNumbering &numbering, qint64 pageId)
{
    const qsizetype count = numbering.cells.size();
    for (const SivuGridiLuokka &cell : numbering.cells) {
        if (cell.IDnumero != pageId)
            continue;
        const qint64 n = cell.PalautaSivunumero(pageId) + 1;
        const qint64 N = count;
        auto page = [](qint64 number) { return Sivu_sana() + QLatin1Char(' ') + QString::number(number); };
        if (!numbering.coversSeparate)
            return page(n);
        if (!numbering.coversCounted)
            return n <= 4 ? KannenEtukirjain() + QLatin1Char(' ') + QString::number(n) : page(n - 4);
        if (n <= 2)
            return page(n);
        if (n == 3)
            return page(N - 1);
        if (n == 4)
            return page(N);
        return page(n - 2);
    }
    return std::nullopt;
}

// Parts run down the left half and then the right: 0 upper left, 1 lower left, 2 upper right, 3
// lower right. A point exactly on a middle line belongs to the left or upper side.
int PageEditorModel::partAt(int x, int y)
{
    const bool left = x <= kPageWidth / 2;
    const bool upper = y <= kPageHeight / 2;
    return left ? (upper ? 0 : 1) : (upper ? 2 : 3);
}

// The box is in canvas coordinates, while partAt() takes page coordinates. Division 1 has only an
// upper and a lower half, so parts 0 and 2 give the same box, as do 1 and 3.
QRect PageEditorModel::partBox(qint64 division, int part)
{
    const int w = kPageWidth;
    const int h = kPageHeight;
    const bool lower = part == 1 || part == 3;
    const bool right = part >= 2;
    switch (division) {
    case 0:
        return QRect(kCanvasLeft, kCanvasTop, w, h);
    case 1:
        return QRect(kCanvasLeft, kCanvasTop + (lower ? h / 2 : 0), w, h / 2);
    case 2:
        return QRect(kCanvasLeft + (right ? w / 2 : 0), kCanvasTop + (lower ? h / 2 : 0), w / 2, h / 2);
    default:
        return {};
    }
}

std::optional<PageEditorModel::FieldTarget> PageEditorModel::fieldAt(int x, int y) const
{
    if (!m_row)
        return std::nullopt;
    FieldTarget target;
    target.point = QPoint(x, y);
    target.division = m_row->sivun_jakaminen;
    target.document = m_rowDocument;
    if (target.division == kCustomPage) {
        const CustomSivunTietojenLuokka list = areaList(m_row->tekstivara1);
        // The edges are left, top, right and bottom on the page: 10, 20, 110, 70 give a box 100
        // wide and 50 high, moved by the canvas offset. Any other count of values means there is
        // no field here.
        const QList<qint64> edges = list.PalautaAlueMitat(x, y);
        if (edges.size() != 4)
            return std::nullopt;
        target.areaIndex = int(list.PalautaAlueNumero(x, y));
        target.box = QRect(int(edges.at(0)) + kCanvasLeft, int(edges.at(1)) + kCanvasTop,
                           int(edges.at(2) - edges.at(0)), int(edges.at(3) - edges.at(1)));
        target.text = list.PalautaTeksti(x, y);
        // Kept so that commitText() can tell whether the list has changed since the field opened.
        target.areas = m_row->tekstivara1;
        return target;
    }
    if (target.division < 0 || target.division > 2)
        return std::nullopt;
    target.part = partAt(x, y);
    target.box = partBox(target.division, target.part);
    target.text = m_row->sivu_teksti[document::textColumnFor(target.division, target.part)];
    return target;
}

QString PageEditorModel::pageGoneText()
{
    return ui_text::text("YksittaissivunEditointi.kSivuaEiLoydy", "The page is no longer in the document.");
}

std::optional<PageEditorModel::Basis> PageEditorModel::heldBasis() const
{
    if (!m_row)
        return std::nullopt;
    // For a fixed layout only the division is compared later. A custom page adds its area list,
    // because an area's index means something only within the list it came from.
    Basis basis{m_row->sivun_jakaminen, std::nullopt};
    if (basis.division == kCustomPage)
        basis.areas = m_row->tekstivara1;
    return basis;
}

PageEditorModel::Result PageEditorModel::write(const Basis &basis, const ChangeOf &change,
                                               UndoRecorder *recorder)
{
    if (Tietokantatiedosto.isEmpty() || !QFileInfo::exists(Tietokantatiedosto))
        return {Outcome::NoDocument, {}};
    QString error;
    // Reads the page again, so the comparison and the change below work on what the file holds
    // now, not on the row the user saw.
    if (!refresh(&error))
        return {Outcome::Failed, error.isEmpty() ? pageGoneText() : error};
    // Another window's or program's change since the command was worked out: refused, so that nothing
    // lands in a part or an area the user did not aim at (another composition pasted, an area moved).
    if (m_row->sivun_jakaminen != basis.division || (basis.areas && m_row->tekstivara1 != *basis.areas))
        return {Outcome::Refused, {}};
    const std::optional<document::PageChange> worked = change(*m_row);
    if (!worked)
        return {Outcome::Refused, {}};
    // The step goes into the journal before the write, and if it cannot be recorded nothing is
    // written; a null recorder writes without undo. When the write fails the step is discarded, as
    // there is no change for it to undo.
    if (recorder && !recorder->TeeUndoTapahtumaKirjaus(typingStep(), QStringLiteral("sivut"),
                                                       QStringLiteral("ID"), QList<qint64>{SivunID}))
        return {Outcome::NotRecorded, {}};
    const document::TextWriteResult result = document::writePageChange(Tietokantatiedosto, *worked);
    if (!result.ok()) {
        if (recorder)
            recorder->discardLastUndoStep();
        refresh();
        if (result.colourRemoved)
            return {Outcome::Failed, document::ColourTable::removedSinceShownText()};
        if (result.outcome == document::TextWriteOutcome::Changed)
            return {Outcome::Refused, {}};
        return {Outcome::Failed, result.error};
    }
    // The result is ignored on purpose of the outcome: the change is stored even if this read
    // fails.
    refresh();
    return {Outcome::Written, {}};
}

PageEditorModel::Result PageEditorModel::commitText(const FieldTarget &target, const QString &text,
                                                    UndoRecorder *recorder)
{
    // Another file renamed over the document since the field opened holds another page, whatever
    // it holds: the text was typed over the first one.
    const QByteArray now = document::fileIdentity(Tietokantatiedosto);
    // An empty identity on either side skips this check; write() still compares the division and
    // the areas.
    if (!target.document.isEmpty() && !now.isEmpty() && now != target.document) {
        refresh();
        return {Outcome::Refused, {}};
    }
    const bool area = target.areaIndex >= 0;
    const Basis basis{target.division, area ? std::optional<QString>(target.areas) : std::nullopt};
    return write(
        basis,
        [&](const document::PageRow &row) -> std::optional<document::PageChange> {
            if (area)
                return areaChange(row, target.areaIndex, [&](const QString &areas, int index) {
                    return render::areasWithText(areas, index, text);
                });
            if (row.sivun_jakaminen == kCustomPage)
                return std::nullopt;
            // The row's division equals the target's here, since write() has compared them, so the
            // part still names the same column.
            return columnChange(
                row,
                document::PageTable::textColumn(document::textColumnFor(row.sivun_jakaminen, target.part)),
                text);
        },
        recorder);
}

PageEditorModel::Result PageEditorModel::setColour(QPoint point, qint64 colourId, const QString &colourCode,
                                                   UndoRecorder *recorder)
{
    // The colour list was read before the pick: the write takes the colour only while the document
    // still has it, and an area the code it holds then.
    const ChangeOf change = [&](const document::PageRow &row) -> std::optional<document::PageChange> {
        std::optional<document::PageChange> worked;
        if (row.sivun_jakaminen == kCustomPage) {
            const int index = areaIndexAt(row.tekstivara1, point);
            worked = areaChange(row, index, [&](const QString &areas, int at) {
                return render::setCustomAreaColour(areas, at, colourCode);
            });
            // The function outlives this call inside the change, so it holds its own copies of the
            // list and the index. It works out the same assignment again for whatever colour code
            // it is given.
            if (worked)
                worked->withColourCode = [areas = row.tekstivara1, index](
                                             const QString &code) -> std::optional<document::Assignments> {
                    const std::optional<QString> coloured = render::setCustomAreaColour(areas, index, code);
                    if (!coloured)
                        return std::nullopt;
                    return document::Assignments{{QStringLiteral("tekstivara1"), *coloured}};
                };
        } else {
            // The colour columns follow the same part rule as the texts.
            const int column = document::textColumnFor(row.sivun_jakaminen, partAt(point.x(), point.y()));
            worked = columnChange(row, document::PageTable::colourColumn(column), QString::number(colourId));
        }
        if (worked)
            worked->colourId = colourId;
        return worked;
    };
    return command(change, recorder);
}

PageEditorModel::Result PageEditorModel::setDirection(QPoint point, const QString &direction,
                                                      UndoRecorder *recorder)
{
    const ChangeOf change = [&](const document::PageRow &row) -> std::optional<document::PageChange> {
        // Only areas of a custom page have a direction, so on a fixed layout command() ends with
        // Nothing.
        if (row.sivun_jakaminen != kCustomPage)
            return std::nullopt;
        return areaChange(row, areaIndexAt(row.tekstivara1, point), [&](const QString &areas, int index) {
            return render::setCustomAreaFields(areas, index, {{render::AreaDirectionField, direction}});
        });
    };
    return command(change, recorder);
}

PageEditorModel::Result PageEditorModel::command(const ChangeOf &change, UndoRecorder *recorder)
{
    if (Tietokantatiedosto.isEmpty() || !QFileInfo::exists(Tietokantatiedosto))
        return {Outcome::NoDocument, {}};
    // A click where the page as shown has nothing to change (outside every area) writes nothing.
    const std::optional<Basis> basis = heldBasis();
    // The change runs here on the held row as a trial and again in write() on the row just read,
    // so it must have no side effects.
    if (!basis || !change(*m_row))
        return {Outcome::Nothing, {}};
    return write(*basis, change, recorder);
}
