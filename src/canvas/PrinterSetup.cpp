/*
 * Keeps a printer's page setup as text and gives the paper measurements that follow from it.
 * serialise writes the name, page layout and resolution of a QPrinter as compact JSON, and apply
 * checks such text completely before it changes a printer, so refused text leaves the printer as
 * it was. The preference functions wrap that text in Base64 lines for storage and undo it. The
 * page setup and print dialogs are reached through a replaceable object, as the picture file
 * dialog is.
 */
#include "canvas/PrinterSetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace canvas {

namespace {

// Not owned: the installed object must outlive its use here, and null means the real dialogs.
PrinterDialogs *g_dialogs = nullptr;

const char *const kFormat = "palstora-printer-setup";
constexpr int kVersion = 1;
constexpr int kMinResolution = 72;
constexpr int kMaxResolution = 9600;
// Both paper sides must stay below this bound, which is itself refused.
constexpr double kMaxPaperMm = 10000;

} // namespace

PrinterSetup::PrinterSetup() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Defaulted here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
PrinterSetup::~PrinterSetup() = default;

QString PrinterSetup::SetupString() const
{
    // The printer has settings from the start, but they count as a setup only once m_held is set,
    // as setSetupString does on success. Until then the text is empty.
    return m_held ? serialise(*m_printer) : QString();
}

bool PrinterSetup::setSetupString(const QString &setup)
{
    // Refused text changes neither the printer nor m_held, so an earlier setup stays in force.
    if (!apply(setup, *m_printer))
        return false;
    m_held = true;
    return true;
}

void PrinterSetup::setMaxResolution(int horizontal, int vertical)
{
    // Qt has one resolution for both directions; -1 (or any value past the printer's) means its best.
    if (horizontal < 0 || vertical < 0) {
        const QList<int> supported = QPrinterInfo(*m_printer).supportedResolutions();
        // Starting from the current resolution means a printer that reports no list keeps what it
        // has. With 300 set and 600 and 1200 reported, the result is 1200.
        int best = m_printer->resolution();
        for (int r : supported)
            best = std::max(best, r);
        if (best > 0)
            m_printer->setResolution(best);
    }
}

int PrinterSetup::HorizontalResolution() const
{
    return m_printer->resolution();
}

int PrinterSetup::VerticalResolution() const
{
    return m_printer->resolution();
}

double PrinterSetup::PageWidth() const
{
    // The whole sheet, margins included, in pixels at the current resolution. A sheet 210 mm wide
    // at 300 dpi is about 2480 pixels, and a change of resolution changes this value too.
    return m_printer->paperRect(QPrinter::DevicePixel).width();
}

double PrinterSetup::PageHeight() const
{
    return m_printer->paperRect(QPrinter::DevicePixel).height();
}

double PrinterSetup::Width() const
{
    // The sheet less its left and right margins, unlike PageWidth.
    return m_printer->pageRect(QPrinter::DevicePixel).width();
}

PaperMetrics PrinterSetup::metrics() const
{
    PaperMetrics m;
    m.horizontalResolution = HorizontalResolution();
    m.verticalResolution = VerticalResolution();
    m.pageWidth = PageWidth();
    m.pageHeight = PageHeight();
    m.printableWidth = Width();
    return m;
}

QString PrinterSetup::serialise(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    // The size of the paper before orientation is applied: a landscape A4 is still written as 210
    // by 297, and the orientation field carries the turn.
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    QJsonObject o;
    o.insert(QStringLiteral("format"), QLatin1String(kFormat));
    o.insert(QStringLiteral("version"), kVersion);
    o.insert(QStringLiteral("printer"), printer.printerName());
    o.insert(QStringLiteral("pageSizeId"), int(layout.pageSize().id()));
    o.insert(QStringLiteral("pageWidthMm"), mm.width());
    o.insert(QStringLiteral("pageHeightMm"), mm.height());
    o.insert(QStringLiteral("orientation"), layout.orientation() == QPageLayout::Landscape
                                                ? QStringLiteral("landscape")
                                                : QStringLiteral("portrait"));
    // Left, top, right, bottom: apply reads them back by position, so the order must stay the same
    // in both.
    o.insert(QStringLiteral("marginsMm"),
             QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()});
    o.insert(QStringLiteral("resolution"), printer.resolution());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool PrinterSetup::apply(const QString &setup, QPrinter &printer)
{
    if (setup.isEmpty())
        return false;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(setup.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    // A missing or non-numeric version becomes -1 and is refused like any other version than
    // kVersion.
    if (o.value(QStringLiteral("format")).toString() != QLatin1String(kFormat) ||
        o.value(QStringLiteral("version")).toInt(-1) != kVersion)
        return false;

    // A missing or non-numeric side becomes -1 and fails the range check below.
    const double wMm = o.value(QStringLiteral("pageWidthMm")).toDouble(-1);
    const double hMm = o.value(QStringLiteral("pageHeightMm")).toDouble(-1);
    if (!(wMm > 0 && hMm > 0 && wMm < kMaxPaperMm && hMm < kMaxPaperMm))
        return false;
    const QString orientationText = o.value(QStringLiteral("orientation")).toString();
    if (orientationText != QLatin1String("portrait") && orientationText != QLatin1String("landscape"))
        return false;
    const QJsonArray m = o.value(QStringLiteral("marginsMm")).toArray();
    if (m.size() != 4)
        return false;
    double margin[4];
    for (int i = 0; i < 4; ++i) {
        margin[i] = m.at(i).toDouble(-1);
        // Each margin must be less than half the shorter side, so that opposite margins can never
        // meet. For 210 by 297 mm each one has to be below 105.
        if (!(margin[i] >= 0 && margin[i] < std::min(wMm, hMm) / 2))
            return false;
    }
    // A missing value becomes 0, which lies below the minimum and is refused.
    const int resolution = o.value(QStringLiteral("resolution")).toInt(0);
    if (resolution < kMinResolution || resolution > kMaxResolution)
        return false;

    const int id = o.value(QStringLiteral("pageSizeId")).toInt(int(QPageSize::Custom));
    QPageSize size;
    // A standard id takes its size from Qt, and the stored millimetres then serve only for the
    // checks above. Custom, missing and out-of-range ids are built from the millimetres instead.
    if (id >= 0 && id < int(QPageSize::LastPageSize) && id != int(QPageSize::Custom)) {
        size = QPageSize(QPageSize::PageSizeId(id));
    } else {
        size = QPageSize(QSizeF(wMm, hMm), QPageSize::Millimeter);
    }
    if (!size.isValid())
        return false;

    // A printer that is not installed here (any more) is not forced on the job.
    const QString name = o.value(QStringLiteral("printer")).toString();
    // The first change to the printer, made after every check has passed. The name is set before
    // the layout and resolution, so that those are set on the chosen printer.
    if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull())
        printer.setPrinterName(name);
    const QPageLayout layout(
        size, orientationText == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(margin[0], margin[1], margin[2], margin[3]), QPageLayout::Millimeter);
    printer.setPageLayout(layout);
    printer.setResolution(resolution);
    return true;
}

QString PrinterSetup::toPreferenceText(const QString &setup)
{
    const QString b64 = QString::fromLatin1(setup.toUtf8().toBase64());
    QString out;
    // Lines of at most 76 characters, with a break between them and none at the end. 100 bytes of
    // setup become 136 characters, in lines of 76 and 60.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        out += b64.mid(i, 76);
    }
    return out;
}

QString PrinterSetup::fromPreferenceText(const QString &stored)
{
    QByteArray compact;
    for (QChar c : stored) {
        // Dropping white space undoes the line wrapping, whatever kind of line break the store
        // gave back. A character outside Latin-1 becomes a zero byte, which makes the strict
        // decoding below fail.
        if (!c.isSpace())
            compact.append(char(c.toLatin1()));
    }
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // Damaged text gives an empty setup, which apply refuses.
    if (!decoded)
        return {};
    return QString::fromUtf8(*decoded);
}

bool PrinterDialogs::pageSetup(QPrinter &printer, QWidget *parent)
{
    // The dialog works on the caller's printer itself, so accepted choices are already in it when
    // this returns true.
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool PrinterDialogs::print(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

PrinterDialogs &printerDialogs()
{
    static PrinterDialogs real;
    return g_dialogs ? *g_dialogs : real;
}

void setPrinterDialogs(PrinterDialogs *dialogs)
{
    g_dialogs = dialogs;
}

} // namespace canvas
