#pragma once
// Desktop notifications through the session bus's org.freedesktop.Notifications:
// the notice of a new alert wherever the program's own pop-up has no place
// beside a tray icon. Each alert keeps the id its first notice got, so an
// updated alert replaces its earlier notice, and the notice's action is
// reported with the alert it belongs to.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <string>

#include "platform/Clock.h"

// The program's id on the desktop (launcher, icon, notifications).
extern const char *const kDesktopEntry;  // "app.tolvu.Tolvu"

struct TNotificationRequest {
    QString AppName = QStringLiteral("Tolvu");
    uint ReplacesId = 0;
    QString AppIcon;
    QString Summary;
    QString Body;
    QStringList Actions;  // key, label, key, label ...
    QVariantMap Hints;
    int ExpireTimeout = -1;  // the server's default
};
// The argument list of Notify, in the interface's order.
QVariantList NotifyArguments(const TNotificationRequest &request);

// One new (or updated) alert, as the notice names it.
struct TAlertNotice {
    std::string Identity;  // AlertIdentityKey
    std::string Event, Headline, Severity;
    TDateTime Expires = 0;
    bool Update = false;
};
// The words of a notice that come from the language table.
struct TNoticeWords {
    QString ShowAction = QStringLiteral("Advisory");  // the action's label
    QString Expires = QStringLiteral("Expires: ");
    QString Updated = QStringLiteral("Updated: ");
};

// The notice of one alert: urgency critical for warnings, normal otherwise;
// the desktop entry; the actions "default" and "show-advisory" that open it.
// `markup`: the server reads markup in the body, so the body is escaped.
TNotificationRequest BuildAlertNotification(const TAlertNotice &notice, const TNoticeWords &words, uint replacesId,
                                            const QString &appIcon, bool markup);

class TDesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit TDesktopNotifier(QObject *parent = nullptr);

    // A notification server runs on the session bus, or can be started by it.
    bool Available();
    // The icon the notices carry: the installed theme icon's name, else the
    // picture in the data folder, else the name.
    static QString ProgramIcon();

    // Sends the notice of an alert (replacing its earlier notice) without
    // waiting for the server. False when the bus is not there.
    bool NotifyAlert(const TAlertNotice &notice, const TNoticeWords &words);
    // The id the server gave the alert's last notice; 0 before its answer.
    uint IdFor(const std::string &identity) const { return ids_.value(QString::fromStdString(identity)); }

signals:
    // The user chose one of the actions of an alert's notice.
    void AlertActionInvoked(const QString &identity, const QString &action);

private slots:
    void onActionInvoked(uint id, const QString &action);

private:
    bool connectBus();  // the session bus, listening to the actions
    bool markup() const;

    QHash<QString, uint> ids_;        // identity -> notice id
    QHash<uint, QString> identities_; // notice id -> identity
    mutable int markup_ = -1;         // capability, asked once
    bool listening_ = false;
};
