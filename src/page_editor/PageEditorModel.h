#pragma once

#include "canvas/SivuGridiLuokka.h"
#include "document/PageRows.h"
#include "document/PageTexts.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class UndoRecorder;

// The flatplan's numbering of its pages as the editor's title needs it: the grid cells of the last
// layout and the cover settings of the document window.
struct PageEditorNumbering
{
    QList<SivuGridiLuokka> cells;
    bool coversSeparate = false; // `KansisivutErikseen`
    bool coversCounted = false;  // `KansisivutMukanaNumeroinnissa`
};

// What the single-page editor knows and does without a window: the page row it holds (read again
// whenever the document changes), the title, where its text field opens, and every write, each made
// only on the row as the editor last read it. The double-size page is 160 x 176 canvas pixels.
class PageEditorModel
{
public:
    static constexpr int kCanvasLeft = 20; // the canvas's place in the window
    static constexpr int kCanvasTop = 20;
    static constexpr int kPageWidth = 160;
    static constexpr int kPageHeight = 176;

    qint64 SivunID = 0;
    QString Tietokantatiedosto;

    // ---- The held row
    // Reads the page row and the colours again. False when the document could not be read (`error`
    // then holds the database's words) or has no such row; the held row is then dropped.
    bool refresh(QString *error = nullptr);
    const document::PageRow *row() const { return m_row ? &*m_row : nullptr; }
    const document::PaintData &paintData() const { return m_data; }

    // ---- Title
    static QString Sivu_sana();
    static QString KannenEtukirjain();
    // The page's number as the flatplan prints it; nothing when the page has no cell.
    static std::optional<QString> title(const PageEditorNumbering &numbering, qint64 pageId);

    // ---- Geometry (canvas pixels in, window coordinates out)
    // The part under a point: the dividing lines belong to the left and the upper part.
    static int partAt(int x, int y);
    // The field's box over part `part` of a page of `division` (a division outside 0 to 3 has none).
    static QRect partBox(qint64 division, int part);

    // Where the field opens for a click at canvas point (x, y) on the held row.
    struct FieldTarget
    {
        QPoint point;        // the canvas point clicked
        qint64 division = 0; // of the row the target was found on
        int part = 0;
        int areaIndex = -1; // a custom area; -1 for a part
        QRect box;          // window coordinates
        QString text;       // the stored text, from the held row
        QString areas;      // a custom page's area list as the field was opened over it
        QByteArray document; // device and inode of the file the held row was read from
    };
    // Nothing when there is no held row, the page is a custom page without an area there, or its
    // division has no parts.
    std::optional<FieldTarget> fieldAt(int x, int y) const;

    // ---- Writes
    enum class Outcome {
        Written,
        Nothing,     // the command has nothing to change on the page as the editor shows it
        Refused,     // the page changed under the editor: nothing written, the fresh row is held
        Failed,      // the write failed (`error`)
        NotRecorded, // the undo step could not be recorded; nothing written
        NoDocument,
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString error;
        bool ok() const { return outcome == Outcome::Written; }
    };

    // The text typed into the field opened for `target`: a part text (an empty text clears the part) or
    // an area text. One undo step "Typing" in `recorder` first. Refused when the page's division, or a
    // custom page's area list, is no longer what the field was opened over.
    Result commitText(const FieldTarget &target, const QString &text, UndoRecorder *recorder);
    // A colour from the colour list for the part or area under canvas point `point`: a part takes the
    // ID, an area the code the colour holds at the write. A colour the document no longer has writes
    // nothing and is Failed with ColourTable::removedSinceShownText().
    Result setColour(QPoint point, qint64 colourId, const QString &colourCode, UndoRecorder *recorder);
    // The text direction ("0" or "270") of the area under canvas point `point`.
    Result setDirection(QPoint point, const QString &direction, UndoRecorder *recorder);

    // What the user is told when the page row is gone.
    static QString pageGoneText();

private:
    // What a change was worked out on: the page's division and, for a custom page, its area list.
    struct Basis
    {
        qint64 division = 0;
        std::optional<QString> areas;
    };
    using ChangeOf = std::function<std::optional<document::PageChange>(const document::PageRow &)>;
    // The basis of a command on the held row; nothing without one.
    std::optional<Basis> heldBasis() const;
    // Reads the row afresh and works out the change on it; Refused when it is no longer as `basis`.
    Result write(const Basis &basis, const ChangeOf &change, UndoRecorder *recorder);
    // A context-menu command on the row as the editor shows it.
    Result command(const ChangeOf &change, UndoRecorder *recorder);

    std::optional<document::PageRow> m_row;
    QByteArray m_rowDocument; // device and inode of the file `m_row` was read from
    document::PaintData m_data;
};
