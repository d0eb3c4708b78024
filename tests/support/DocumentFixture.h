#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Builds small documents for tests straight with SQL, independent of the code under test.
// The tables are the document's five tables; the publication row is ID 1.
struct FixturePage
{
    int division = 0;      // sivun_jakaminen
    QStringList colours;   // sivu0_vari.. (IDs of `varit` as text)
    QStringList texts;     // sivu0_teksti..
    QString customAreas;   // tekstivara1
    QString picture;       // sivun_kuva (Base64 PNG)
};

struct FixtureColour
{
    QString code;    // varikoodi, e.g. "&cFF0000"
    QString meaning; // varinselitys
};

// Creates the file with the schema and one publication row (pages per section, sections, cover flag).
// Returns false (and fails the current test) on any SQL error.
bool createFixtureDocument(const QString &path, int pagesPerSection, int sections, bool separateCover,
                           const QList<FixturePage> &pages = {}, const QList<FixtureColour> &colours = {});

// As above with `count` plain pages (whole, no colour) whose sivunumero is their 0-based index.
bool createPlainDocument(const QString &path, int count);

} // namespace testsupport
