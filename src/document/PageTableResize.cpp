#include "document/PageTableResize.h"

#include "document/PageTable.h"
#include "platform/Dialogs.h"
#include "ui_text/Text.h"

#include <QSet>

#include <limits>

namespace document {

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
        if (magnitude > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
        ++i;
    }
    bool fraction = false;
    if (i < text.size() && text.at(i) == QLatin1Char('.') && i + 1 < text.size() && text.at(i + 1).isDigit())
        fraction = true;
    if (i == digitsStart && !fraction)
        return out; // no digits: not a number
    out.present = true;
    out.overflow = overflow;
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
    qint64 pages = pagesPerSection;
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
    for (qint64 number = out.target; number < n; ++number) {
        out.removedNumbers << number;
        out.removedIds << held.idByNumber.at(number);
    }
    for (qint64 number = n; number < out.target; ++number)
        out.addedNumbers << number;
    if (out.removedIds.isEmpty())
        return true;
    const std::optional<qint64> withContent = PageTable(m_db).countWithContent(out.removedIds);
    if (!withContent)
        return false;
    out.removedWithContent = *withContent;
    return true;
}

bool PageTableResize::plan(qint64 target, PageResizePlan &out, const HeldPageNumbers *held)
{
    out = PageResizePlan();
    out.target = qMax<qint64>(0, target);
    // Read inside the caller's write transaction, whose lock keeps the counter where it is until the
    // commit (outside a transaction there is no counter to compare).
    if (held) {
        const std::optional<quint32> counter = m_db.fileChangeCounter();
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
    const bool shrinking = out.target < out.rows;
    for (const auto &[number, content] : rows) {
        if (shrinking && number > out.target - 1) {
            out.removedNumbers << number;
            if (content)
                ++out.removedWithContent;
        } else {
            kept.insert(number);
        }
    }
    qint64 remaining = out.rows - out.removedNumbers.size();
    for (qint64 k = 0; remaining < out.target; ++k) {
        if (kept.contains(k))
            continue;
        out.addedNumbers << k;
        ++remaining;
    }
    return true;
}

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

PageTableResize::Result PageTableResize::resize(qint64 target, const ShrinkQuestion &question,
                                                const HeldPageNumbers *held)
{
    PageResizePlan p;
    if (!plan(target, p, held))
        return Result::Failed;
    if (!p.changesRows())
        return Result::Unchanged;
    if (p.removedWithContent > 0 && !(question && question(p.removedWithContent)))
        return Result::Declined;
    return apply(p) ? Result::Resized : Result::Failed;
}

} // namespace document
