/*
 * Carries content from one document file to another, either into a newly built file or into an
 * existing one. Both ways refuse a source that is the target itself, then check the source through
 * openSource and read its rows into memory, and the source connection goes out of scope before the
 * target is written. The writing happens in callbacks that get the target's connection and answer
 * false to give up. A new file keeps the colour IDs of the source, while an import gives its
 * colours new ones.
 */
#include "document/DocumentCopy.h"

#include "document/ColourTable.h"
#include "document/Dates.h"
#include "document/DocumentChanges.h"
#include "document/DocumentFile.h"
#include "document/PageTable.h"
#include "document/PublicationTable.h"
#include "document/TableSql.h"
#include "ui_text/Text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace document {

namespace {

QString nameOf(const QString &path)
{
    // A path that ends in a slash has an empty file name; the whole path is shown then, so a
    // message never has a gap.
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // A missing file has no device and inode to compare, which is normal for the target of a new
    // document, so the absolute paths are compared as text.
    if (!fa.exists() || !fb.exists())
        return fa.absoluteFilePath() == fb.absoluteFilePath();
    return DocumentChanges::key(a) == DocumentChanges::key(b); // a hard link is the same file
}

// The source, read-only, when it is a document with the given tables and columns; else the message.
struct Source
{
    sqlite::Connection db;
    QString message;
    // The message doubles as the status, so every failure in openSource has to leave a text that
    // is not empty.
    bool ok() const { return message.isEmpty(); }
    // Why a read of the source failed: another program's lock, or the database's own words.
    QString readError(const QString &path) const
    {
        return sqlite::isInUse(db.errorCode()) ? DocumentFileTexts::kInUseNotCopied().arg(nameOf(path))
                                               : db.error();
    }
};

// Checks from the cheapest to the most specific: a regular file, its header, a database that
// opens, then the needed tables and columns. On failure the caller gets a Source whose message
// says why.
Source openSource(const QString &path, const TableColumns &needed)
{
    Source s;
    const QString name = nameOf(path);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        s.message = DocumentFileTexts::kFileMissing().arg(name);
        return s;
    }
    // Another kind of file is never handed to SQLite.
    s.message = headerRefusal(path);
    if (!s.ok())
        return s;
    s.db = sqlite::Connection::openReadOnly(path);
    // A read that gave up on another program's lock says nothing of what the file holds.
    const auto refuse = [&](const QString &text) {
        // The error code is read while the connection is still in s, before the move. s is
        // captured by reference, so without std::move the return would copy it.
        s.message = sqlite::isInUse(s.db.errorCode()) ? s.readError(path) : text;
        return std::move(s);
    };
    if (!s.db.isOpen() || !s.db.isDatabase())
        return refuse(readRefusal(path, s.db.errorCode()));
    // Only an answer equal to true passes. Any other goes through refuse, which reports a lock as
    // a file in use and not as a wrong kind of file.
    if (holdsColumns(s.db, needed) != true)
        return refuse(DocumentFileTexts::kNotADocument().arg(name));
    return s;
}

// A NULL is copied as an empty text; every other value keeps its SQLite type.
QVariant copied(const QVariant &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : value;
}

// Placeholders are numbered in column order, so values must be bound in that order: varit with ID
// and info gives "INSERT INTO varit(ID,info) VALUES(?1,?2)". The names are pasted in unquoted and
// must be plain identifiers.
QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (qsizetype i = 1; i <= columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// A page count as stored: an integer, an integral real or the text of an integer. Anything else
// (NULL included) is not a count.
std::optional<qint64> storedCount(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // The range is tested before the cast, because converting a double outside qint64 is
        // undefined; NaN fails these comparisons too. 16.0 gives 16, while 16.5 casts to 16, no
        // longer equals itself and is refused.
        if (d >= -9.2e18 && d <= 9.2e18 && d == double(qint64(d)))
            return qint64(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        // Spaces around the number are accepted, so " 16 " gives 16. "16.0" and "abc" leave ok
        // false and are no count.
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// ID is left out on purpose: an import never reads it, since ColourTable::insertOn chooses a new
// one in the target.
const QStringList &colourImportColumns()
{
    static const QStringList c = {QStringLiteral("varikoodi"), QStringLiteral("varinselitys"),
                                  QStringLiteral("info")};
    return c;
}

} // namespace

const QStringList &copiedPublicationColumns()
{
    static const QStringList c = [] {
        QStringList names = columnRange(PublicationTable::columns(), QStringLiteral("julkaisun_nimi"),
                                        QStringLiteral("integervara2"));
        // Without deadline in the list, a new document's deadline column is not written by the
        // copy.
        names.removeOne(QStringLiteral("deadline"));
        return names;
    }();
    return c;
}

// ID is copied with the rest because the copied pages refer to colours by ID; with new IDs they
// would point to other colours or to none.
const QStringList &copiedColourColumns()
{
    static const QStringList c = {QStringLiteral("ID"),           QStringLiteral("varikoodi"),
                                  QStringLiteral("varinselitys"), QStringLiteral("info"),
                                  QStringLiteral("tekstivara1"),  QStringLiteral("tekstivara2"),
                                  QStringLiteral("integervara1"), QStringLiteral("integervara2")};
    return c;
}

// The same list serves to check the source and to build the inserted rows, so a page column is not
// copied unless the source was found to have it.
const QStringList &copiedPageColumns()
{
    return PageTable::contentColumns();
}

const QStringList &importedPublicationColumns()
{
    static const QStringList c = {QStringLiteral("julkaisun_nimi"),
                                  QStringLiteral("julkaisun_volume"),
                                  QStringLiteral("julkaisun_numero"),
                                  QStringLiteral("editoijan_nimi"),
                                  QStringLiteral("kustantaja"),
                                  QStringLiteral("painopaikka"),
                                  QStringLiteral("info"),
                                  QStringLiteral("kansisivut_erikseen"),
                                  QStringLiteral("arkin_sivumaara"),
                                  QStringLiteral("arkkien_kokonaismaara"),
                                  QStringLiteral("integervara1")};
    return c;
}

QString withDocumentExtension(const QString &path)
{
    // Only our own extensions count: "Northern Trails No. 3" has a dot, yet no extension of ours.
    if (path.isEmpty() || path.endsWith(QLatin1String(".pstrdb"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".pstrtp"), Qt::CaseInsensitive))
        return path;
    // The extension is appended and replaces nothing: "Northern Trails No. 3" becomes "Northern
    // Trails No. 3.pstrdb", and "plan.pdf" becomes "plan.pdf.pstrdb".
    return path + QStringLiteral(".pstrdb");
}

// On failure the answer is false and the reason goes to error, which may be null; on success error
// is left as it was.
bool saveAsNewDocument(const QString &source, const QString &target, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (sameFile(source, target))
        return fail(DocumentCopyTexts::kSameFile().arg(nameOf(target)));

    // Declared outside the block so that the rows outlive the source connection.
    QList<sqlite::Row> publication, colours, pages;
    {
        Source s = openSource(source, {{PublicationTable::name(), copiedPublicationColumns()},
                                       {QStringLiteral("varit"), copiedColourColumns()},
                                       {PageTable::name(), copiedPageColumns()}});
        if (!s.ok())
            return fail(s.message);
        bool ok1 = false, ok2 = false, ok3 = false;
        publication = s.db.query(QStringLiteral("SELECT * FROM julkaisu"), {}, &ok1);
        colours = s.db.query(QStringLiteral("SELECT * FROM varit"), {}, &ok2);
        pages = s.db.query(QStringLiteral("SELECT * FROM sivut"), {}, &ok3);
        if (!ok1 || !ok2 || !ok3)
            return fail(s.readError(source));
    }

    QString reason;
    const bool built = createDocumentFile(target, &reason, [&](sqlite::Connection &db) {
        // A source without a publication row is no error here: the new file then keeps its seeded
        // row as it is. If there are several rows, the last one read is copied.
        if (!publication.isEmpty()) {
            Assignments set;
            for (const QString &c : copiedPublicationColumns())
                set.append({c, copied(publication.last().value(c))});
            // The seeded row, without a change time: the copy has no dates.
            const std::optional<BoundStatement> update = PublicationTable::updateSql(1, set);
            // An update that could not be built counts as a failed write, the same as one the
            // database refuses.
            if (!update || !db.exec(update->sql, update->values))
                return false;
        }
        // One statement text serves all colours. The values below are collected from the same
        // column list, which keeps ?1 on ID and the others in step.
        const QString colourSql = insertSql(QStringLiteral("varit"), copiedColourColumns());
        for (const sqlite::Row &row : std::as_const(colours)) {
            QVariantList values;
            for (const QString &c : copiedColourColumns())
                values << copied(row.value(c));
            if (!db.exec(colourSql, values))
                return false;
        }
        PageTable table(db);
        for (const sqlite::Row &row : std::as_const(pages)) {
            Assignments set;
            for (const QString &c : copiedPageColumns())
                set.append({c, copied(row.value(c))});
            if (!table.insertRow(set))
                return false;
        }
        return true;
    });
    // fail() returns false, so this hands on the reason from createDocumentFile and the answer
    // together.
    return built || fail(reason);
}

// Refusals set their own status. A failed read of the source sets only the message and keeps the
// status a new ImportResult starts with.
ImportResult importFromDocument(const QString &target, qint64 publicationId, const QString &source,
                                ImportMode mode, const ShrinkQuestion &question)
{
    ImportResult result;
    // Each flag excludes just the opposite mode, so a mode that is neither Colours nor Publication
    // imports both.
    const bool withPublication = mode != ImportMode::Colours;
    const bool withColours = mode != ImportMode::Publication;
    if (sameFile(source, target)) {
        result.status = ImportResult::Status::Refused;
        result.message = DocumentCopyTexts::kSameFile().arg(nameOf(source));
        return result;
    }

    // Everything is read and checked before the target is opened for writing.
    TableColumns needed = {{PublicationTable::name(), importedPublicationColumns()}};
    // The publication columns are required even when only colours are imported; the colour columns
    // only when colours are wanted.
    if (withColours)
        needed.append({QStringLiteral("varit"), colourImportColumns()});
    sqlite::Row publication;
    QList<sqlite::Row> colours;
    PageCount count;
    {
        Source s = openSource(source, needed);
        if (!s.ok()) {
            result.status = ImportResult::Status::Refused;
            result.message = s.message;
            return result;
        }
        bool ok = false;
        const QList<sqlite::Row> rows = s.db.query(QStringLiteral("SELECT * FROM julkaisu"), {}, &ok);
        if (!ok) {
            result.message = s.readError(source);
            return result;
        }
        // This holds in every mode: colours are not taken from a source without a publication row
        // either.
        if (rows.isEmpty()) {
            result.status = ImportResult::Status::Refused;
            result.message = DocumentCopyTexts::kNoPublicationRow().arg(nameOf(source));
            return result;
        }
        publication = rows.first();
        if (withPublication) {
            const std::optional<qint64> pages =
                storedCount(publication.value(QStringLiteral("arkin_sivumaara")));
            const std::optional<qint64> sections =
                storedCount(publication.value(QStringLiteral("arkkien_kokonaismaara")));
            const QVariant coverValue = publication.value(QStringLiteral("kansisivut_erikseen"));
            // NULL here means no separate cover pages and counts as 0. The other two counts have
            // no such default, so a NULL there refuses the import.
            const std::optional<qint64> cover =
                coverValue.isNull() ? std::optional<qint64>(0) : storedCount(coverValue);
            if (pages && sections && cover)
                count = pageCount(*pages, *sections, *cover > 0);
            // pageCount is called only with all three values present. The test of count.ok() comes
            // last and catches numbers that are readable but give no usable page count.
            if (!pages || !sections || !cover || !count.ok()) {
                result.status = ImportResult::Status::Refused;
                result.message = DocumentCopyTexts::kBadPageCounts().arg(nameOf(source));
                return result;
            }
        }
        if (withColours) {
            colours = s.db.query(QStringLiteral("SELECT * FROM varit"), {}, &ok);
            if (!ok) {
                result.message = s.readError(source);
                return result;
            }
        }
    }

    // Taken once, so the publication row and all colours of one import carry the same time.
    const QString moment = nowText();
    CountedWrite write;
    bool rowMissing = false;
    // Set only when publication data is imported, because the page count follows from its section
    // and cover fields. An import of colours alone names no page count.
    if (withPublication)
        write.target = [&](sqlite::Connection &) { return std::optional<qint64>(count.pages); };
    write.rows = [&](sqlite::Connection &db) {
        if (withPublication) {
            Assignments set;
            for (const QString &c : importedPublicationColumns()) {
                // These columns are written as integers and the rest as text. An integer column
                // added to importedPublicationColumns() has to be named here too, or it is stored
                // as text.
                const bool integer =
                    c == QLatin1String("kansisivut_erikseen") || c == QLatin1String("arkin_sivumaara") ||
                    c == QLatin1String("arkkien_kokonaismaara") || c == QLatin1String("integervara1");
                set.append({c, integer ? QVariant::fromValue(publication.integer(c))
                                       : QVariant(publication.text(c))});
            }
            set.append({QStringLiteral("kirjauspv"), moment});
            if (!PublicationTable(db).updateColumns(publicationId, set, moment))
                return false;
            // An UPDATE that matches no row still succeeds, so only the number of changed rows
            // shows that the publication is gone. It must be read before another statement changes
            // it. The flag carries the reason out, since false alone does not tell it.
            if (db.changes() == 0) {
                rowMissing = true;
                return false;
            }
        }
        // The list is empty when no colours were asked for. Colours are added beside those already
        // there without comparing them, so importing 5 colours twice adds 10 rows.
        for (const sqlite::Row &row : std::as_const(colours)) {
            if (!ColourTable::insertOn(db, row.text(QStringLiteral("varikoodi")),
                                       row.text(QStringLiteral("varinselitys")),
                                       row.text(QStringLiteral("info")), moment))
                return false;
        }
        return true;
    };
    const CountedWriteResult written = writeWithPageCount(target, write, question);
    // Taken over first as the general message; the cases below replace it where they know a more
    // exact one.
    result.message = written.error;
    switch (written.status) {
    case CountedWriteResult::Status::Written:
        result.status = ImportResult::Status::Imported;
        result.pageRowsChanged = written.pageRowsChanged;
        break;
    case CountedWriteResult::Status::Declined:
        result.status = ImportResult::Status::Declined;
        break;
    case CountedWriteResult::Status::ChangedSinceAsked:
        result.status = ImportResult::Status::Refused;
        result.message = DocumentCopyTexts::kChangedSinceAsked();
        break;
    // The rows callback gave up. Without rowMissing the cause was a failed statement, and the
    // message from the write stays.
    case CountedWriteResult::Status::Stopped:
        if (rowMissing)
            result.message = DocumentCopyTexts::kTargetRowMissing();
        break;
    case CountedWriteResult::Status::Failed:
        break;
    }
    return result;
}

QString DocumentCopyTexts::kSameFile()
{
    // The callers fill %1 with the file name through arg(), so any other wording has to keep the
    // placeholder.
    return ui_text::text("DocumentCopyTexts.kSameFile", "%1 is the document itself; choose another file.");
}

QString DocumentCopyTexts::kNoPublicationRow()
{
    return ui_text::text("DocumentCopyTexts.kNoPublicationRow", "%1 holds no publication information.");
}

QString DocumentCopyTexts::kBadPageCounts()
{
    return ui_text::text("DocumentCopyTexts.kBadPageCounts",
                         "The page counts of %1 are missing, not numbers or too large.");
}

QString DocumentCopyTexts::kChangedSinceAsked()
{
    return ui_text::text("DocumentCopyTexts.kChangedSinceAsked",
                         "Another program changed the pages that would be removed while you were asked; "
                         "nothing was imported.");
}

QString DocumentCopyTexts::kTargetRowMissing()
{
    // Used as it stands, without arg(), so a %1 added here would be shown to the user unfilled.
    return ui_text::text("DocumentCopyTexts.kTargetRowMissing",
                         "This document has no publication row to import into.");
}

} // namespace document
