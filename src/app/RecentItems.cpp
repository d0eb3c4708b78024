/*
 * Keeps the recently used files together with one menu action for each, and packs the list into a
 * blob and back. The queue and the action list run in parallel, so entries go in and out of both
 * at the same index, in Add and removeAt. Add, Clear and, through Add, setData end in changed,
 * which refreshes the actions before announcing them.
 */
#include "app/RecentItems.h"

#include "app/PreferenceFile.h"

#include <QAction>
#include <QFileInfo>
#include <QtEndian>

RecentItemsMenuItem::RecentItemsMenuItem(const QString &path) : Alias(prefcodec::fileReference(path)) {}

QString RecentItemsMenuItem::File() const
{
    return prefcodec::resolveReference(Alias);
}

RecentItemsManager::RecentItemsManager(QObject *parent) : QObject(parent) {}

RecentItemsManager::~RecentItemsManager()
{
    // The actions are created without a parent, so the manager has to delete them.
    qDeleteAll(m_actions);
}

bool RecentItemsManager::Equals(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Folders do not count: "/a/x.txt" and "/b/X.txt" are the same entry.
    return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) == 0;
}

// A file name is shown as typed: "&" would otherwise mark a shortcut letter and vanish.
QString RecentItemsManager::menuText(const QString &path)
{
    return QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void RecentItemsManager::setLimit(qint64 value)
{
    // Nothing is trimmed until the next Add. While the limit is 0, its initial value, Add removes
    // even the entry it has just inserted, so set it before setData.
    pLimit = qMax<qint64>(value, 0);
}

void RecentItemsManager::Add(const QString &path)
{
    RecentItemsQueue.insert(0, RecentItemsMenuItem(path));
    auto *action = new QAction(menuText(path));
    connect(action, &QAction::triggered, this, [this, action] {
        // The position is looked up when the action fires, because later additions and removals
        // shift it.
        const int i = int(m_actions.indexOf(action));
        if (i < 0)
            return;
        const QString file = RecentItemsQueue.at(i).File();
        if (!file.isEmpty())
            emit openRequested(file);
    });
    m_actions.insert(0, action);

    // Starts at 1 to spare the new entry. An entry whose file is gone resolves to the empty path,
    // equals nothing and stays.
    for (int i = 1; i < RecentItemsQueue.size();) {
        if (Equals(path, RecentItemsQueue.at(i).File()))
            removeAt(i);
        else
            ++i;
    }
    while (RecentItemsQueue.size() > pLimit)
        removeAt(int(RecentItemsQueue.size()) - 1);
    changed();
}

void RecentItemsManager::removeAt(int index)
{
    RecentItemsQueue.removeAt(index);
    // The entry may be the one whose action is running; let it finish first.
    m_actions.takeAt(index)->deleteLater();
}

QByteArray RecentItemsManager::Data() const
{
    QByteArray blob;
    // Oldest first, because setData puts each record at the front and so restores the order.
    for (qsizetype i = RecentItemsQueue.size() - 1; i >= 0; --i) {
        const RecentItemsMenuItem &item = RecentItemsQueue.at(i);
        const QString file = item.File();
        // A file that is gone for now (an unmounted volume) keeps its stored reference.
        const QByteArray ref = file.isEmpty() ? item.Alias : prefcodec::fileReference(file);
        char length[4];
        // A 5-byte reference is stored as 05 00 00 00 and its bytes, 9 in all.
        qToLittleEndian<qint32>(qint32(ref.size()), length);
        blob.append(length, 4);
        blob.append(ref);
    }
    return blob;
}

void RecentItemsManager::setData(const QByteArray &blob)
{
    qsizetype pos = 0;
    while (blob.size() - pos >= 2) {
        // A tail too short for a length, a negative length or a record cut short ends the reading.
        if (blob.size() - pos < 4)
            break;
        const qint32 n = qFromLittleEndian<qint32>(blob.constData() + pos);
        if (n < 0 || n > blob.size() - pos - 4)
            break;
        const QByteArray ref = blob.mid(pos + 4, n);
        pos += 4 + n;
        const QString file = prefcodec::resolveReference(ref);
        if (!file.isEmpty())
            Add(file);
    }
}

void RecentItemsManager::Clear()
{
    while (!RecentItemsQueue.isEmpty())
        removeAt(int(RecentItemsQueue.size()) - 1);
    changed();
}

void RecentItemsManager::refreshEntries()
{
    for (int i = 0; i < RecentItemsQueue.size(); ++i) {
        const QString file = RecentItemsQueue.at(i).File();
        QAction *action = m_actions.at(i);
        if (file.isEmpty()) {
            // The old text stays, so the missing file can still be recognised.
            action->setEnabled(false);
        } else {
            action->setText(menuText(file));
            action->setEnabled(true);
        }
    }
}

void RecentItemsManager::changed()
{
    refreshEntries();
    emit entriesChanged();
}
