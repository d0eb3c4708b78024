#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QAction;

// One entry of File > Open Recent: the saved reference of its file.
class RecentItemsMenuItem
{
public:
    RecentItemsMenuItem() = default;
    explicit RecentItemsMenuItem(const QString &path);

    // The file the reference leads to; empty when it leads to no existing file.
    QString File() const;

    QByteArray Alias;
};

// The Open Recent list, newest first, and the entries it puts at the top of its menus.
class RecentItemsManager : public QObject
{
    Q_OBJECT
public:
    explicit RecentItemsManager(QObject *parent = nullptr);
    ~RecentItemsManager() override;

    // Puts the file first; drops entries of the same file name and the oldest beyond the limit.
    void Add(const QString &path);
    // True when both are given and their file names are equal ignoring case.
    static bool Equals(const QString &a, const QString &b);

    qint64 Limit() const { return pLimit; }
    static QString menuText(const QString &path);
    void setLimit(qint64 value);

    // Records oldest first: a signed 32-bit little-endian length, then the reference.
    QByteArray Data() const;
    // Adds the existing files of a blob; the list is not emptied first.
    void setData(const QByteArray &blob);

    void Clear();
    int Count() const { return int(RecentItemsQueue.size()); }
    const QList<RecentItemsMenuItem> &items() const { return RecentItemsQueue; }

    // What showing the menu does to each entry: an existing file's name, enabled; else disabled.
    void refreshEntries();
    QList<QAction *> entryActions() const { return m_actions; }

signals:
    // The user chose the entry of an existing file.
    void openRequested(const QString &path);
    // The entries (entryActions) were added, removed or reordered.
    void entriesChanged();

private:
    void removeAt(int index);
    void changed();

    qint64 pLimit = 0;
    QList<RecentItemsMenuItem> RecentItemsQueue;
    QList<QAction *> m_actions; // parallel to the queue
};
