#include "document_window/WindowImport.h"

#include "document/Dates.h"
#include "document/DocumentChanges.h"
#include "document/DocumentFile.h"
#include "document/Sqlite.h"
#include "platform/Dialogs.h"
#include "ui_text/Text.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

QString DocumentFileDialogs::openDocument(QWidget *parent, const QString &title, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, title, folder,
                                        QStringLiteral("Palstora (*.pstrdb *.pstrtp);;* (*)"));
}

QString DocumentFileDialogs::saveDocument(QWidget *parent, const QString &suggestedPath)
{
    return QFileDialog::getSaveFileName(parent, QString(), suggestedPath,
                                        QStringLiteral("Palstora (*.pstrdb)"));
}

namespace {
DocumentFileDialogs g_realFileDialogs;
DocumentFileDialogs *g_fileDialogs = nullptr;
} // namespace

DocumentFileDialogs &documentFileDialogs()
{
    return g_fileDialogs ? *g_fileDialogs : g_realFileDialogs;
}

void setDocumentFileDialogs(DocumentFileDialogs *dialogs)
{
    g_fileDialogs = dialogs;
}

namespace windowimport {

namespace {

// Column names reach the SQL text only from these fixed lists.
const QStringList &publicationInfoColumns()
{
    static const QStringList c = {
        "julkaisun_nimi",
        "julkaisun_volume",
        "julkaisun_numero",
        "editoijan_nimi",
        "kustantaja",
        "painopaikka",
        "info",
        "deadline",
        "kansisivut_erikseen",
        "arkin_sivumaara",
        "arkkien_kokonaismaara",
        "kansisivun_kuva",
        "tekstivara1",
        "tekstivara2",
        "tekstivara3",
        "tekstivara4",
        "integervara1",
        "integervara2",
    };
    return c;
}

const QStringList &publicationColumns()
{
    static const QStringList c =
        publicationInfoColumns() + QStringList{"kirjauspv", "kirjaaja", "muutospv", "muuttaja"};
    return c;
}

const QStringList &colourColumns()
{
    static const QStringList c = {"varikoodi",   "varinselitys", "info",         "tekstivara1",
                                  "tekstivara2", "integervara1", "integervara2", "kirjauspv",
                                  "kirjaaja",    "muutospv",     "muuttaja"};
    return c;
}

const QStringList &pageColumns()
{
    static const QStringList c = {
        "sivunumero",   "sivun_jakaminen", "sivu0_vari",   "sivu0_teksti", "sivu0_info",  "sivu1_vari",
        "sivu1_teksti", "sivu1_info",      "sivu2_vari",   "sivu2_teksti", "sivu2_info",  "sivu3_vari",
        "sivu3_teksti", "sivu3_info",      "info",         "sivun_kuva",   "tekstivara1", "tekstivara2",
        "tekstivara3",  "tekstivara4",     "integervara1", "integervara2", "kirjauspv",   "kirjaaja",
        "muutospv",     "muuttaja"};
    return c;
}

QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

QVariantList valuesOf(const sqlite::Row &row, const QStringList &columns)
{
    QVariantList values;
    for (const QString &c : columns)
        values << row.value(c);
    return values;
}

// The rows of a source table, or nothing (the user was told) when the source cannot be read.
std::optional<QList<sqlite::Row>> readSource(const QString &source, const char *sql)
{
    QString message;
    if (!document::checkDocumentFile(source, &message)) {
        platform::dialogs().caution(message);
        return std::nullopt;
    }
    sqlite::Connection db = sqlite::Connection::open(source);
    bool ok = false;
    QList<sqlite::Row> rows = db.query(QString::fromLatin1(sql), {}, &ok);
    if (!ok) {
        platform::dialogs().caution(kImportFailed(), db.error());
        return std::nullopt;
    }
    return rows;
}

// Runs `work` on `target` in one transaction; a failure rolls back and is shown.
bool writeTarget(const QString &target, const std::function<bool(sqlite::Connection &)> &work)
{
    sqlite::Connection db = sqlite::Connection::open(target);
    if (!db.isOpen()) {
        platform::dialogs().caution(kImportFailed(), db.error());
        return false;
    }
    sqlite::Transaction transaction(db);
    if (!transaction.isActive() || !work(db) || !transaction.commit()) {
        const QString error = db.error();
        transaction.rollback();
        platform::dialogs().caution(kImportFailed(), error);
        return false;
    }
    document::notifyDocumentChanged(db.path());
    return true;
}

bool insertColours(sqlite::Connection &db, const QList<sqlite::Row> &colours, bool keepIds)
{
    const QStringList columns = keepIds ? QStringList{"ID"} + colourColumns() : colourColumns();
    const QString sql = insertSql(QStringLiteral("varit"), columns);
    for (const sqlite::Row &row : colours) {
        if (!db.exec(sql, valuesOf(row, columns)))
            return false;
    }
    return true;
}

} // namespace

QString kSelectFileToLoad()
{
    return ui_text::text("Window1.kValitseLadattavaTiedosto", "Select file to load");
}

QString kImportFailed()
{
    return ui_text::text("Window1.kTuontiEiOnnistunut", "The document could not be changed.");
}

qint64 pageCount(qint64 pagesPerSection, qint64 sections, bool coversSeparate)
{
    const qint64 s = qMax<qint64>(0, pagesPerSection);
    const qint64 a = sections >= 2 ? sections : 1;
    return s * a + (coversSeparate ? 4 : 0);
}

bool importPublication(const QString &target, qint64 publicationId, const QString &source)
{
    const auto rows = readSource(source, "SELECT * FROM julkaisu ORDER BY ID");
    if (!rows)
        return false;
    if (rows->isEmpty()) {
        platform::dialogs().caution(kImportFailed());
        return false;
    }
    const sqlite::Row &pub = rows->last();
    const QStringList &columns = publicationInfoColumns();
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral("=?");
    sets << QStringLiteral("muutospv=?");
    QVariantList values = valuesOf(pub, columns);
    values << document::nowText() << QVariant::fromValue(publicationId);
    const qint64 wanted = pageCount(pub.integer(QStringLiteral("arkin_sivumaara")),
                                    pub.integer(QStringLiteral("arkkien_kokonaismaara")),
                                    pub.integer(QStringLiteral("kansisivut_erikseen")) != 0);

    return writeTarget(target, [&](sqlite::Connection &db) {
        if (!db.exec(QStringLiteral("UPDATE julkaisu SET %1 WHERE ID=?").arg(sets.join(QStringLiteral(", "))),
                     values))
            return false;
        bool ok = false;
        const qint64 have = db.query(QStringLiteral("SELECT COUNT(*) AS n FROM sivut"), {}, &ok)
                                .value(0)
                                .integer(QStringLiteral("n"));
        if (!ok)
            return false;
        if (have > wanted)
            return db.exec(QStringLiteral("DELETE FROM sivut WHERE sivunumero>=?"),
                           {QVariant::fromValue(wanted)});
        const QString now = document::nowText();
        for (qint64 i = have; i < wanted; ++i) {
            if (!db.exec(QStringLiteral("INSERT INTO sivut(sivunumero,sivun_jakaminen,kirjauspv,muutospv) "
                                        "VALUES(?,0,?,?)"),
                         {QVariant::fromValue(i), now, now}))
                return false;
        }
        return true;
    });
}

bool importColours(const QString &target, const QString &source)
{
    const auto rows = readSource(source, "SELECT * FROM varit ORDER BY ID");
    if (!rows)
        return false;
    return writeTarget(target, [&](sqlite::Connection &db) { return insertColours(db, *rows, false); });
}

bool saveAsNew(const QString &source, const QString &newPath)
{
    const auto publication = readSource(source, "SELECT * FROM julkaisu ORDER BY ID");
    const auto colours = publication ? readSource(source, "SELECT * FROM varit ORDER BY ID") : std::nullopt;
    const auto pages = colours ? readSource(source, "SELECT * FROM sivut ORDER BY ID") : std::nullopt;
    if (!pages)
        return false;

    const QFileInfo info(newPath);
    const QString temp = info.dir().filePath(
        QStringLiteral(".%1.%2.part").arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    QString error;
    if (!document::createDocumentFile(temp, &error)) {
        platform::dialogs().caution(kImportFailed(), error);
        return false;
    }
    const bool copied = writeTarget(temp, [&](sqlite::Connection &db) {
        if (!publication->isEmpty()) {
            QStringList sets;
            for (const QString &c : publicationColumns())
                sets << c + QStringLiteral("=?");
            QVariantList values = valuesOf(publication->last(), publicationColumns());
            // The new file's own publication row takes the copied values.
            if (!db.exec(QStringLiteral("UPDATE julkaisu SET %1 WHERE ID=(SELECT MAX(ID) FROM julkaisu)")
                             .arg(sets.join(QStringLiteral(", "))),
                         values))
                return false;
        }
        // Colours and pages keep their IDs: the pages' colour columns refer to the colours by ID.
        if (!insertColours(db, *colours, true))
            return false;
        const QStringList columns = QStringList{"ID"} + pageColumns();
        const QString sql = insertSql(QStringLiteral("sivut"), columns);
        for (const sqlite::Row &row : *pages) {
            if (!db.exec(sql, valuesOf(row, columns)))
                return false;
        }
        return true;
    });
    if (!copied ||
        std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(newPath).constData()) != 0) {
        if (copied)
            platform::dialogs().caution(kImportFailed(), newPath);
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace windowimport
