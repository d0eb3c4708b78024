// Build-time generator of the installed resources: the help PDF from the help text in the
// repository and the application icon. Runs headless (QT_QPA_PLATFORM=offscreen).
#include "app/AppIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

// Lets QTextDocument parse the Markdown and paginate it onto the QPdfWriter; false means no usable
// PDF.
static bool writeHelp(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "palstora_resgen: cannot read %s\n", qPrintable(source));
        return false;
    }
    // QPdfWriter does not create missing folders, so the target's folder must exist before the
    // file is opened.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(QString::fromUtf8(in.readAll()));

    QPdfWriter writer(target);
    writer.setTitle(QStringLiteral("Palstora: Getting Started"));
    writer.setCreator(QStringLiteral("Palstora"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setResolution(300);
    doc.print(&writer);
    // print() returns nothing, so the file's size decides; QFileInfo gives 0 for a missing file.
    return QFileInfo(target).size() > 0;
}

int main(int argc, char **argv)
{
    // Fonts and text layout need a QGuiApplication, so it exists before writeHelp runs.
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    // The program name plus three paths; a wrong count exits with 2, a failed output with 1.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: palstora_resgen HELP_TEXT HELP_PDF ICON_PNG\n");
        return 2;
    }
    if (!writeHelp(args.at(1), args.at(2)))
        return 1;
    QDir().mkpath(QFileInfo(args.at(3)).absolutePath());
    // The explicit format makes this a PNG whatever extension the path has.
    if (!appicon::draw(64).save(args.at(3), "PNG")) {
        std::fprintf(stderr, "palstora_resgen: cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    return 0;
}
