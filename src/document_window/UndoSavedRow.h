#pragma once

#include "document/Sqlite.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// SQL text with one marker per value and the values in marker order.
struct BoundSql
{
    QString sql;
    QVariantList values;

    bool isEmpty() const { return sql.isEmpty(); }
};

// A copy of one document row as it stood just before an edit, kept so Undo can write it back.
// It knows every column of `julkaisu`, `varit` and `sivut`; only a `sivut` row can be restored.
class TietokantaTiedotLuokka
{
public:
    qint64 arkin_sivumaara = 0;
    qint64 arkkien_kokonaismaara = 0;
    std::optional<QDateTime> deadline;
    QString editoijan_nimi;
    qint64 ID = 0;
    QString info;
    qint64 integervara1 = 0;
    qint64 integervara2 = 0;
    QString julkaisun_nimi;
    QString julkaisun_numero;
    QString julkaisun_volume;
    QString kansisivun_kuva;
    qint64 kansisivut_erikseen = 0;
    QString kirjaaja;
    std::optional<QDateTime> kirjauspv;
    QString kustantaja;
    std::optional<QDateTime> muutospv;
    QString muuttaja;
    QString painopaikka;
    QString sivu0_info;
    QString sivu0_teksti;
    QString sivu0_vari;
    QString sivu1_info;
    QString sivu1_teksti;
    QString sivu1_vari;
    QString sivu2_info;
    QString sivu2_teksti;
    QString sivu2_vari;
    QString sivu3_info;
    QString sivu3_teksti;
    QString sivu3_vari;
    qint64 sivun_jakaminen = 0;
    QString sivun_kuva;
    qint64 sivunumero = 0;
    QString table;
    QString tekstivara1;
    QString tekstivara2;
    QString tekstivara3;
    QString tekstivara4;
    QString varikoodi;
    QString varinselitys;
    qint64 UndoTunnistenumero = 0;

    // Fills the row from the rows a `SELECT *` gave; each row overwrites the one before, so several
    // rows leave the last one. Without a result (nullptr) nothing changes at all.
    void TallennaRSarvot(qint64 undoId, const QString &tableName, const QList<sqlite::Row> *rows);

    // The UPDATE that writes the saved `sivut` row back by its ID; empty for any other table. Each
    // column read from the row goes back exactly as it was stored (same value, same storage class,
    // NULL as NULL), the two dates included.
    BoundSql PalautaTallennetutArvot() const;

    // The SET item (", column=?") and its value for a date column that was read from the row or
    // set; nothing otherwise.
    std::optional<BoundSql> PalautaPaivamaaraOsa(const QString &column) const;

    // The columns of `sivut` the restoring UPDATE writes, in table order, without the dates.
    static const QStringList &restoredColumns();
    // The saved value of `column` (one of restoredColumns()) as the program reads it: NULL as 0 or
    // the empty text.
    QVariant restoredValue(const QString &column) const;
    // True when the saved field of `column` was NULL; the restoring UPDATE writes NULL back there.
    bool isNullColumn(const QString &column) const;

    // True when writing the saved row back over `current` (the row as it is now) would change no
    // stored value: every column the restoring UPDATE writes holds the same value of the same
    // storage class.
    bool matchesStored(const sqlite::Row &current) const;
    // True when the saved row was filled from a document row (a key that matched no row saves none).
    bool hasStoredRow() const { return !m_stored.isEmpty(); }
    // The field of `column` exactly as read from the row; invalid when the row had no such column.
    QVariant storedField(const QString &column) const { return m_stored.value(column); }

    // The value the restoring UPDATE binds for `column`: as stored when read from the row.
    QVariant restoredBinding(const QString &column) const;

private:
    // The restoring UPDATE's value for a date column, when it writes one.
    std::optional<QVariant> dateBinding(const QString &column) const;

    // The fields as the document stored them, by column property name: the restoring UPDATE
    // writes these back, not the typed properties, which lose the storage class and NULL.
    QHash<QString, QVariant> m_stored;
};
