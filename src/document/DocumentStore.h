#pragma once

#include "document/RecordSet.h"
#include "document/Sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <optional>

namespace document {

// One row of the tools panel's colour list, as the load fills it.
struct ColourListRow
{
    QString ID; // column 0, the colour row's ID as text
    QString varinselitys;
    QString info;
    QString varikoodi;
};

// What HaeJulkaisunPerustiedot read, for the window to put into its tools panel and canvas.
struct PublicationLoad
{
    // The publication row was read. When false, the window keeps its julkaisunID, fields,
    // checkboxes, radio button and canvas values, and does not invalidate the canvas.
    bool publicationRead = false;
    qint64 julkaisunID = 0;
    // The texts of the panel's fields 0 to 10. std::nullopt: the field keeps its text (fields 3 and 4 when
    // their column holds no date).
    std::array<std::optional<QString>, 11> Julkaisu_kentta;
    std::optional<QDate> deadline;
    std::optional<QDate> muutospv;
    qint64 Sivumaara = 0;  // canvas
    qint64 Arkkimaara = 1; // canvas: the stored number when it is 2 or more, else 1
    bool CB_Kayta_arkkijakoa = false;
    bool CB_Kansisivut_erikseen = false;
    bool KansisivutErikseen = false;           // canvas
    bool RBkansisivunumerotErikseen1 = false;  // radio button index 1
    bool KansisivutMukanaNumeroinnissa = true; // canvas: the opposite of the radio button

    // The colour list in table order; std::nullopt when the query failed (the list keeps its rows).
    std::optional<QList<ColourListRow>> VariLista;
    // The count label's text; std::nullopt when the count query failed.
    std::optional<QString> varienMaara;
};

// The load of one publication row (the columns the window shows): what the panel and the canvas take.
PublicationLoad publicationLoadOf(const sqlite::Row &row);

// The window title of a publication: LF, the name, then " – " and the volume and " – " and the
// issue number where those are not empty.
QString julkaisunOtsikko(const QString &nimi, const QString &volume, const QString &numero);

// The data-access operations of one document window on its document file. Every operation opens its
// own connection and drops it before returning; query results are copied rows, so no connection stays
// open while someone else writes. The store never creates a file: a window without a document (or
// whose document has disappeared) reports and does nothing.
class DocumentStore
{
public:
    DocumentStore() = default;
    // A store on a file already known to be a document (no check, no message, no version read).
    explicit DocumentStore(const QString &path);

    // The suggested name of a new document: uusiOletusnimi, or "Untitled.pstrdb".
    QString latr_oletusnimi() const;
    // The document file when it is set and still exists on disk, else the empty text.
    QString latr_tietokantaTiedosto() const;
    // Gives the store its document. A file that is missing, is not an SQLite database or lacks the
    // document tables is refused with a message to the user and leaves the store as it was; the file
    // is never written to. Reads the version row on the way. Returns whether the file was taken.
    // AlreadyChecked skips the check for a caller that has just made it (checkDocumentFile reads the
    // whole file).
    enum class FileCheck { Check, AlreadyChecked };
    bool latr_tietokantaTiedosto(const QString &path, FileCheck check = FileCheck::Check);
    // The file as held, also after it has disappeared; empty without a document.
    QString dbFile() const { return m_dbFile; }

    // One query with its values bound. std::nullopt when the connection fails (beep and message) or
    // the statement fails (silently); an empty RecordSet when nothing matched.
    QueryResult latr_kysyTietokannasta(const QString &sql, const QVariantList &values = {});
    // One INSERT, UPDATE or DELETE, committed. A connection that fails beeps and shows "Tiedostoa ei
    // voitu avata."; a statement that fails shows the database's message and changes nothing.
    // Returns whether the write was committed.
    bool latr_lisaaTietokantaan(const QString &sql, const QVariantList &values = {});
    // Deletes the rows of a document table whose ID equals `id`, reporting as latr_lisaaTietokantaan.
    // A table that is not one of the document's five is refused like a failing statement.
    bool latr_poistaTietue(const QString &table, const QString &id);

    // Runs several writes on one connection in one transaction: all of them or none. `work` returns
    // false to give up (the connection's error() is then shown, unless it is empty and `work` told the
    // user itself). Connection failures report as latr_lisaaTietokantaan. Returns whether it committed.
    bool runInTransaction(const std::function<bool(sqlite::Connection &)> &work);

    // The document's version as (major, minor) from the last row of versionumero; (-1, -1) without one.
    QList<int> MikaOnDokumentinPaaVersionumero(const QString &path);

    qint64 julkaisunID() const { return m_julkaisunID; }
    void setJulkaisunID(qint64 id) { m_julkaisunID = id; }
    // Sets julkaisunID to the ID of the last row of julkaisu; unchanged when none can be read.
    void haeJulkaisunID();
    // The window title of the publication row julkaisunID (LF alone when it cannot be read).
    QString nimeaIkkuna();
    // False only when the document's publication table was read and holds no row: then nothing of
    // the publication can be stored.
    bool hasPublicationRow();

    // Reads the publication row and the colours for the window (it only reads the document). The row
    // is ID 1, or the window's julkaisunID row when the document has no row 1; julkaisunID becomes
    // the ID of the row read.
    PublicationLoad HaeJulkaisunPerustiedot();
    PublicationLoad paivitaNakyma() { return HaeJulkaisunPerustiedot(); }

    // The window's own suggested file name; empty unless set.
    QString uusiOletusnimi;

    // Texts of this class.
    static QString kNoDocument();
    static QString kUnknownTable();
    static QString kNoPublicationRow(); // %1: the file name

private:
    // Opens a connection for a write, reporting a failure; false when there is none.
    bool openForWrite(sqlite::Connection &db);

    QString m_dbFile;
    qint64 m_julkaisunID = 0;
};

} // namespace document
