#include "document/PublicationSave.h"

#include "document/Dates.h"
#include "document/DocumentChanges.h"

#include <QStringList>
#include <QVariantList>

namespace document {

PublicationSaveResult savePublication(const QString &path, qint64 publicationId, const PublicationEdit &edit,
                                      const ShrinkQuestion &question)
{
    PublicationSaveResult result;
    sqlite::Connection db = sqlite::Connection::open(path);
    if (!db.isOpen()) {
        result.error = db.error();
        return result;
    }

    QStringList sets;
    QVariantList values;
    // Column names come from these fixed pairs only.
    auto set = [&](const char *column, const QVariant &value) {
        values << value;
        sets << QStringLiteral("%1=?%2").arg(QLatin1String(column)).arg(values.size());
    };
    auto text = [&](const char *column, const std::optional<QString> &value) {
        if (value)
            set(column, *value);
    };
    text("julkaisun_nimi", edit.julkaisun_nimi);
    text("julkaisun_volume", edit.julkaisun_volume);
    text("julkaisun_numero", edit.julkaisun_numero);
    if (edit.deadline)
        set("deadline", dateTimeText(*edit.deadline));
    set("muutospv", dateTimeText(edit.muutospv));
    text("editoijan_nimi", edit.editoijan_nimi);
    text("kustantaja", edit.kustantaja);
    text("painopaikka", edit.painopaikka);
    text("info", edit.info);
    if (edit.arkin_sivumaara)
        set("arkin_sivumaara", QVariant::fromValue(*edit.arkin_sivumaara));
    if (edit.arkkien_kokonaismaara)
        set("arkkien_kokonaismaara", QVariant::fromValue(*edit.arkkien_kokonaismaara));
    if (edit.kansisivut_erikseen)
        set("kansisivut_erikseen", *edit.kansisivut_erikseen ? 1 : 0);
    if (edit.integervara1)
        set("integervara1", *edit.integervara1 ? 1 : 0);
    values << QVariant::fromValue(publicationId);
    const QString sql = QStringLiteral("UPDATE julkaisu SET %1 WHERE ID=?%2")
                            .arg(sets.join(QLatin1Char(',')))
                            .arg(values.size());

    sqlite::Transaction transaction(db);
    bool ok = transaction.isActive() && db.exec(sql, values);
    if (ok && edit.pageRows) {
        switch (PageTableResize(db).resize(*edit.pageRows, question)) {
        case PageTableResize::Result::Unchanged:
            break;
        case PageTableResize::Result::Resized:
            result.pageRowsChanged = true;
            break;
        case PageTableResize::Result::Declined:
            transaction.rollback();
            result.status = PublicationSaveResult::Status::Declined;
            return result;
        case PageTableResize::Result::Failed:
            ok = false;
            break;
        }
    }
    if (!ok || !transaction.commit()) {
        result.error = db.error();
        result.pageRowsChanged = false;
        transaction.rollback();
        return result;
    }
    result.status = PublicationSaveResult::Status::Saved;
    notifyDocumentChanged(path);
    if (result.pageRowsChanged)
        notifyPagesWrittenWithoutUndo(path);
    return result;
}

} // namespace document
