#pragma once

#include <QString>

// What the custom-page windows ask of the application object, which lives above them. The
// application installs its implementation at start-up; tests may install their own.
class CustomPagesHost
{
public:
    virtual ~CustomPagesHost() = default;
    // The document file of the document window that was active last (the application's list of
    // windows in order of activation); empty when no document window is open.
    virtual QString lastActiveDocumentPath() const = 0;
};

CustomPagesHost *customPagesHost();
void setCustomPagesHost(CustomPagesHost *host);
