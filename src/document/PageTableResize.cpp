/*
 * Works out a page count and adds or removes page rows to match, with a question before rows
 * holding content go. writeWithPageCount() runs two phases: ask() plans in a read transaction,
 * closes it, puts the question and records the consent with a digest of the doomed rows; then
 * resize() plans again inside the write transaction and removes content only if target and digest
 * still match. Both rest on plan(), which uses the caller's held numbers when the file's change
 * counter matches theirs. A failure during the write rolls back the whole write.
 */
#include "document/PageTableResize.h"

#include "document/PageKeys.h"
#include "document/PageTable.h"
#include "document/StoredImage.h"
#include "platform/Dialogs.h"
#include "ui_text/Text.h"

#include <QCryptographicHash>
#include <QMap>
#include <QSet>

#include <limits>

namespace document {

// Reads optional blanks, a sign and digits, and ignores what follows: "12 pages" gives 12 and "
// -3x" gives -3.
LeadingNumber leadingNumber(const QString &text)
{
    LeadingNumber out;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype digitsStart = i;
    quint64 magnitude = 0;
    bool overflow = false;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        const quint64 digit = quint64(text.at(i).unicode() - '0');
        // Tests before multiplying whether the next digit still fits into a qint64. With magnitude
        // 922337203685477580 a 7 fits exactly, while an 8 lowers the bound to ...579 and sets the
        // flag. The flag is never cleared, so later digits cannot undo it.
        if (magnitude > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
        ++i;
    }
    bool fraction = false;
    // Matters only when no digit precedes the point: ".5" counts as a number with value 0, while
    // "." alone does not. "5.9" is simply 5.
    if (i < text.size() && text.at(i) == QLatin1Char('.') && i + 1 < text.size() && text.at(i + 1).isDigit())
        fraction = true;
    if (i == digitsStart && !fraction)
        return out; // no digits: not a number
    out.present = true;
    out.overflow = overflow;
    // An overflowing number carries the value 0, so a caller has to look at `overflow` before
    // trusting the value.
    out.value = overflow ? 0 : (negative ? -qint64(magnitude) : qint64(magnitude));
    return out;
}

PageCount pageCount(qint64 pagesPerSection, qint64 sections, bool coversSeparate)
{
    PageCount out;
    if (pagesPerSection < 0) {
        out.problem = PageCount::Problem::PagesPerSection;
        return out;
    }
    // Without a positive section count the first number is already the total: 16 pages in 0
    // sections stay 16, while 16 in 3 sections with separate covers make 48 + 4 = 52.
    qint64 pages = pagesPerSection;
    // The overflow checks come before the comparison with kMaxPages, because a wrapped product
    // could look like a small, allowed count.
    if (sections > 0 && __builtin_mul_overflow(pagesPerSection, sections, &pages)) {
        out.problem = PageCount::Problem::TooMany;
        return out;
    }
    if (coversSeparate && __builtin_add_overflow(pages, qint64(4), &pages)) {
        out.problem = PageCount::Problem::TooMany;
        return out;
    }
    if (pages > kMaxPages) {
        out.problem = PageCount::Problem::TooMany;
        return out;
    }
    out.pages = pages;
    return out;
}

PageCount pageCountFromTexts(const QString &pagesPerSection, const QString &sections, bool coversSeparate)
{
    const LeadingNumber p = leadingNumber(pagesPerSection);
    const LeadingNumber s = leadingNumber(sections);
    PageCount out;
    // An overflow has value 0 and passes this test, so it is reported as TooMany below and not as
    // a bad page number.
    if (!p.present || p.value < 0) {
        out.problem = PageCount::Problem::PagesPerSection;
        return out;
    }
    if (p.overflow || (s.overflow && s.value >= 0)) {
        out.problem = PageCount::Problem::TooMany;
        return out;
    }
    return pageCount(p.value, s.value, coversSeparate);
}

bool askShrinkThroughDialogs(qint64 pagesWithContent)
{
    const QString question = pagesWithContent == 1 ? PageTableResize::kShrinkQuestionOne()
                                                   : PageTableResize::kShrinkQuestion().arg(pagesWithContent);
    const int answer =
        platform::dialogs().question(question, {PageTableResize::kCancel(), PageTableResize::kRemove()});
    // The answer is the index of the button: only 1, the remove button, agrees, and any other
    // value counts as a refusal.
    return answer == 1;
}

QString PageTableResize::kShrinkQuestion()
{
    return ui_text::text("PageTableResize.kShrinkQuestion",
                         "%1 pages that hold colours, texts, pictures or custom areas would be removed with "
                         "their contents. Remove them?");
}

QString PageTableResize::kShrinkQuestionOne()
{
    return ui_text::text("PageTableResize.kShrinkQuestionOne",
                         "1 page that holds colours, texts, a picture or custom areas would be removed with "
                         "its contents. Remove it?");
}

QString PageTableResize::kRemove()
{
    return ui_text::text("PageTableResize.kRemove", "Remove Pages");
}

QString PageTableResize::kCancel()
{
    return ui_text::text("PageTableResize.kCancel", "Cancel");
}

bool PageTableResize::planFromHeld(const HeldPageNumbers &held, PageResizePlan &out)
{
    // Rows numbered 0 .. n-1 each once: the rows at and above the target go, and new rows take the
    // numbers from n on, as the pass over every row would find.
    const qint64 n = held.idByNumber.size();
    out.rows = n;
    // At most one of the two loops runs. With 10 rows and target 8, numbers 8 and 9 go with their
    // IDs; with 8 rows and target 10, numbers 8 and 9 are added.
    for (qint64 number = out.target; number < n; ++number) {
        out.removedNumbers << number;
        out.removedIds << held.idByNumber.at(number);
    }
    for (qint64 number = n; number < out.target; ++number)
        out.addedNumbers << number;
    if (out.removedIds.isEmpty())
        return true;
    // The held numbers say nothing about content, so the rows that would go are queried for it.
    const std::optional<qint64> withContent = PageTable(m_db).countWithContent(out.removedIds);
    if (!withContent)
        return false;
    out.removedWithContent = *withContent;
    return true;
}

bool PageTableResize::plan(qint64 target, PageResizePlan &out, const HeldPageNumbers *held)
{
    out = PageResizePlan();
    // A negative target is taken as 0, which plans the removal of pages, not an error.
    out.target = qMax<qint64>(0, target);
    // Read inside the caller's write transaction, whose lock keeps the counter where it is until the
    // commit (outside a transaction there is no counter to compare).
    if (held) {
        const std::optional<quint32> counter = m_db.fileChangeCounter();
        // With no counter, or one that differs, the held numbers are ignored and every row is read
        // instead.
        if (counter && *counter == held->counter)
            return planFromHeld(*held, out);
    }
    bool ok = false;
    // Only rows numbered above the new count can go, so only they are looked at for content.
    const QList<QPair<qint64, bool>> rows = PageTable(m_db).numbersWithContent(out.target - 1, &ok);
    if (!ok)
        return false;
    out.rows = rows.size();
    QSet<qint64> kept;
    // Rows go only when there are more of them than the target. Numbers 0, 1, 7 with target 5 all
    // stay, although 7 lies beyond the target, and 2 and 3 are added.
    const bool shrinking = out.target < out.rows;
    for (const auto &[number, content] : rows) {
        if (shrinking && number > out.target - 1) {
            // This path records numbers only. removedIds stays empty, which makes apply() and
            // goneRowsDigest() select by number.
            out.removedNumbers << number;
            if (content)
                ++out.removedWithContent;
        } else {
            kept.insert(number);
        }
    }
    qint64 remaining = out.rows - out.removedNumbers.size();
    // Fills the lowest free numbers until the count is right: 0, 1, 5, 6 with target 3 loses 5 and
    // 6, then gains 2.
    for (qint64 k = 0; remaining < out.target; ++k) {
        if (kept.contains(k))
            continue;
        out.addedNumbers << k;
        ++remaining;
    }
    return true;
}

// Returning false can leave some rows already deleted or added, so the caller has to roll back.
bool PageTableResize::apply(const PageResizePlan &plan)
{
    PageTable pages(m_db);
    if (!plan.removedIds.isEmpty()) {
        if (!pages.deleteByIds(plan.removedIds))
            return false;
    } else if (!plan.removedNumbers.isEmpty() && !pages.deleteNumberedAbove(plan.target - 1)) {
        return false;
    }
    for (const qint64 number : plan.addedNumbers) {
        if (!pages.insertNumbered(number))
            return false;
    }
    return true;
}

std::optional<QByteArray> PageTableResize::goneRowsDigest(const PageResizePlan &plan)
{
    // The rows as apply() would take them: by ID from held numbers, else by the number it deletes
    // above. Whole rows, so that any change to one of them, its bookkeeping included, tells.
    QMap<qint64, QByteArray> byId;
    // Stores one digest per row under its ID, whichever of the queries below delivered the row.
    const auto take = [&](const QList<sqlite::Row> &rows) {
        for (const sqlite::Row &row : rows) {
            QVariantList values;
            for (int i = 0; i < row.fieldCount(); ++i)
                values << row.valueAt(i);
            byId.insert(row.integer(QStringLiteral("ID")), storedDigest(values));
        }
    };
    bool ok = true;
    if (!plan.removedIds.isEmpty()) {
        ok = forEachKeyChunk(plan.removedIds, [&](const QList<qint64> &chunk) {
            // The column has to be spelled exactly "ID", since selectPagesByKeysSql() gives an
            // empty statement for any other case.
            const BoundStatement select = selectPagesByKeysSql(QStringLiteral("ID"), chunk);
            bool read = false;
            take(m_db.query(select.sql, select.values, &read));
            return read;
        });
    } else if (plan.target > 0) {
        // The same condition as deleteNumberedAbove(target - 1), and target 0 takes every row just
        // as that delete does, so the digest covers what would be removed.
        take(m_db.query(QStringLiteral("SELECT * FROM sivut WHERE sivunumero>?1"),
                        {QVariant::fromValue(plan.target - 1)}, &ok));
    } else {
        take(m_db.query(QStringLiteral("SELECT * FROM sivut"), {}, &ok));
    }
    if (!ok)
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The map runs in ascending ID order, so the digest does not depend on the order of the
    // queries. ask() may plan from held numbers and resize() from a full pass, and unchanged rows
    // still match.
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        hash.addData(QByteArray::number(it.key()));
        hash.addData(it.value());
    }
    return hash.result();
}

PageTableResize::Result PageTableResize::ask(qint64 target, const ShrinkQuestion &question,
                                             ShrinkConsent &consent, const HeldPageNumbers *held)
{
    // Cleared first, so a consent from an earlier question cannot survive a failed or declined
    // one.
    consent = ShrinkConsent();
    PageResizePlan p;
    std::optional<QByteArray> gone;
    // One state of the file for the plan and the rows it names, in a read transaction that ends
    // before the question. BEGIN fails inside a transaction the caller holds: no question then.
    if (!m_db.exec(QStringLiteral("BEGIN")))
        return Result::Failed;
    // The first read takes the file's read lock: only from then on does the change counter the
    // held numbers are checked by stand still.
    bool planned = false;
    m_db.query(QStringLiteral("SELECT 1 FROM sivut LIMIT 1"), {}, &planned);
    planned = planned && plan(target, p, held);
    // Taken in the same transaction as the plan, so the digest describes the very rows that were
    // counted. Rows without content need no consent and no digest.
    if (planned && p.removedWithContent > 0)
        gone = goneRowsDigest(p);
    m_db.rollback();
    if (!planned || (p.removedWithContent > 0 && !gone))
        return Result::Failed;
    if (!p.changesRows())
        return Result::Unchanged;
    if (p.removedWithContent > 0) {
        // An empty question function counts as a refusal, so content is never removed unasked.
        if (!(question && question(p.removedWithContent)))
            return Result::Declined;
        consent.given = true;
        consent.target = p.target;
        consent.goneRows = *gone;
    }
    // Means only that a resize would change rows; none has been touched yet. When just blank rows
    // would go, `consent` is still not given.
    return Result::Resized;
}

PageTableResize::Result PageTableResize::resize(qint64 target, const ShrinkConsent &consent,
                                                const HeldPageNumbers *held)
{
    PageResizePlan p;
    if (!plan(target, p, held))
        return Result::Failed;
    if (!p.changesRows())
        return Result::Unchanged;
    if (p.removedWithContent > 0) {
        // Also catches content that appeared after ask() found none and so put no question.
        if (!consent.given || consent.target != p.target)
            return Result::ChangedSinceAsked;
        const std::optional<QByteArray> gone = goneRowsDigest(p);
        if (!gone)
            return Result::Failed;
        // A text edited in one of these pages while the question was open alters the digest, and
        // the agreement no longer covers it.
        if (*gone != consent.goneRows)
            return Result::ChangedSinceAsked;
    }
    return apply(p) ? Result::Resized : Result::Failed;
}

CountedWriteResult writeWithPageCount(const QString &path, const CountedWrite &write,
                                      const ShrinkQuestion &question)
{
    CountedWriteResult result;
    ShrinkConsent consent;
    if (write.target) {
        // The look and the question come before the write, on a connection that holds no lock
        // while the question is on screen.
        sqlite::Connection look = sqlite::Connection::open(path);
        if (!look.isOpen()) {
            result.error = look.error();
            return result;
        }
        const std::optional<qint64> target = write.target(look);
        if (!target) {
            result.status = CountedWriteResult::Status::Stopped;
            result.error = look.error();
            return result;
        }
        switch (PageTableResize(look).ask(*target, question, consent, write.held)) {
        // Unchanged does not settle the matter, because the file can change before the write
        // begins, so the resize is planned again there.
        case PageTableResize::Result::Unchanged:
        case PageTableResize::Result::Resized:
            break;
        case PageTableResize::Result::Declined:
            result.status = CountedWriteResult::Status::Declined;
            return result;
        case PageTableResize::Result::ChangedSinceAsked:
        case PageTableResize::Result::Failed:
            result.error = look.error();
            return result;
        }
    }

    DocumentWrite w(path);
    if (!w.begin()) {
        result.error = w.error();
        return result;
    }
    sqlite::Connection &db = w.connection();
    // Each early return rolls the write back (DocumentWrite's destructor); the error is taken first.
    const auto stop = [&](CountedWriteResult::Status status) {
        result.status = status;
        result.error = w.error();
        // The flag is set before the commit, so a failing commit has to take it back.
        result.pageRowsChanged = false;
        w.rollback();
        return result;
    };
    std::optional<qint64> target;
    if (write.target) {
        // Worked out again from the file as the write transaction sees it. If it now differs from
        // the target asked about, resize() refuses to remove content.
        target = write.target(db);
        if (!target)
            return stop(CountedWriteResult::Status::Stopped);
    }
    // Runs before the resize, so a change made here to a page with content that is about to go
    // also alters its digest and ends in ChangedSinceAsked.
    if (write.rows && !write.rows(db))
        return stop(CountedWriteResult::Status::Stopped);
    if (target) {
        switch (PageTableResize(db).resize(*target, consent, write.held)) {
        case PageTableResize::Result::Unchanged:
            break;
        case PageTableResize::Result::Resized:
            result.pageRowsChanged = true;
            break;
        // resize() puts no question and does not return Declined; the case completes the switch.
        case PageTableResize::Result::Declined:
        case PageTableResize::Result::ChangedSinceAsked:
            return stop(CountedWriteResult::Status::ChangedSinceAsked);
        case PageTableResize::Result::Failed:
            return stop(CountedWriteResult::Status::Failed);
        }
    }
    if (!w.commit())
        return stop(CountedWriteResult::Status::Failed);
    result.status = CountedWriteResult::Status::Written;
    // Sent after the commit, so that whoever reads the document in response finds the new rows,
    // and only when page rows came or went.
    if (result.pageRowsChanged)
        notifyPagesWrittenWithoutUndo(path);
    return result;
}

} // namespace document
