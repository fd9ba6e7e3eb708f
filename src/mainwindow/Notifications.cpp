/*
 * Builds weather-alert notices and sends them to the desktop notification server over the session
 * D-Bus, then maps the server's action signals back to the alerts. BuildAlertNotification turns a
 * TAlertNotice into a TNotificationRequest, NotifyArguments flattens that into Notify's argument
 * list, and TDesktopNotifier sends it without blocking. Each reply's id is kept in two hashes,
 * identity to id and id to identity. A later notice for the same alert then passes the old id as
 * ReplacesId, and an ActionInvoked signal carrying an id is turned back into an alert identity.
 * connectBus has to succeed before anything is sent, and it subscribes to ActionInvoked at most
 * once.
 */
#include "mainwindow/Notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QFileInfo>
#include <QIcon>
#include <QUrl>

#include "mainwindow/AlertNotify.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"

// Serves as the "desktop-entry" hint, as the theme icon name, and as the base name of the icon
// files ProgramIcon looks for.
const char *const kDesktopEntry = "app.tolvu.Tolvu";

namespace {
const char *const kService = "org.freedesktop.Notifications";
const char *const kPath = "/org/freedesktop/Notifications";
const char *const kInterface = "org.freedesktop.Notifications";
// Urgency levels of the notification protocol.
constexpr uchar kNormal = 1, kCritical = 2;

QString q(const std::string &s) { return QString::fromStdString(s); }

// Only a bus the session already has: asking for one without it would make
// the bus library launch a private daemon that outlives the program.
bool sessionBusKnown() {
    // An address in the environment is enough; otherwise the bus counts as present only when the
    // runtime directory is set and holds a "bus" socket. With XDG_RUNTIME_DIR unset and no
    // address, the result is false.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}
}  // namespace

// Order and types follow Notify's signature: ReplacesId goes as a uint and the timeout as a 32-bit
// signed int, so they are marshalled as UINT32 and INT32.
QVariantList NotifyArguments(const TNotificationRequest &r) {
    return {r.AppName, QVariant::fromValue(r.ReplacesId), r.AppIcon, r.Summary,
            r.Body,    r.Actions, r.Hints, QVariant::fromValue(qint32(r.ExpireTimeout))};
}

TNotificationRequest BuildAlertNotification(const TAlertNotice &n, const TNoticeWords &words, uint replacesId,
                                            const QString &appIcon, bool markup) {
    TNotificationRequest r;
    r.ReplacesId = replacesId;
    r.AppIcon = appIcon;
    const QString event = q(n.Event).trimmed();
    // Example: an updated "Tornado Warning" gives "Updated: Tornado Warning"; an empty event falls
    // back to the program name.
    r.Summary = (n.Update ? words.Updated : QString()) + (event.isEmpty() ? QStringLiteral("Tolvu") : event);
    QString body = q(n.Headline).trimmed();
    // Expires of 0 adds no expiry line; the newline is inserted only when a headline precedes the
    // expiry.
    if (n.Expires != 0) {
        if (!body.isEmpty()) body += QLatin1Char('\n');
        body += words.Expires + q(DateTimeToStr(n.Expires));
    }
    // Server text must not turn into markup (or a link) on the desktop.
    r.Body = markup ? body.toHtmlEscaped() : body;
    // Both keys carry the same label; "default" is the key the protocol uses when the notice
    // itself is clicked.
    r.Actions = {QStringLiteral("default"), words.ShowAction, QStringLiteral("show-advisory"), words.ShowAction};
    r.Hints.insert(QStringLiteral("urgency"), QVariant::fromValue(IsUrgentAlert(n.Event, n.Severity) ? kCritical : kNormal));
    r.Hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry));
    // The program plays the alert's sound itself, once per refresh.
    r.Hints.insert(QStringLiteral("suppress-sound"), true);
    return r;
}

// ---------------------------------------------------------------------------

TDesktopNotifier::TDesktopNotifier(QObject *parent) : QObject(parent) {}

bool TDesktopNotifier::connectBus() {
    if (!sessionBusKnown()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // listening_ becomes true only when the subscription succeeds, so a failed subscription is
    // tried again on the next call.
    if (!listening_)
        listening_ = bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                 QString::fromLatin1(kInterface), QStringLiteral("ActionInvoked"), this,
                                 SLOT(onActionInvoked(uint, QString)));
    return true;
}

bool TDesktopNotifier::Available() {
    if (!connectBus()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.interface()) return false;
    const QString name = QString::fromLatin1(kService);
    // A running server is enough; otherwise the bus daemon's activatable names decide, and a
    // failed reply counts as no server.
    if (bus.interface()->isServiceRegistered(name)) return true;
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(name);
}

QString TDesktopNotifier::ProgramIcon() {
    const QString id = QString::fromLatin1(kDesktopEntry);
    // Lookup order is theme icon, then PNG, then SVG in DataPath()/Images/ as a file URL; with
    // none found the bare id is still returned.
    if (QIcon::hasThemeIcon(id)) return id;
    for (const char *ext : {".png", ".svg"}) {
        const QString file = q(DataPath()) + QStringLiteral("Images/") + id + QLatin1String(ext);
        if (QFileInfo::exists(file)) return QUrl::fromLocalFile(file).toString();
    }
    return id;
}

bool TDesktopNotifier::markup() const {
    // markup_ is -1 until asked, then 0 or 1. The first call blocks for up to 2000 ms, and a
    // failed reply leaves it at -1 with true returned, so the body is escaped.
    if (markup_ < 0) {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                        QString::fromLatin1(kInterface),
                                                        QStringLiteral("GetCapabilities"));
        const QDBusReply<QStringList> caps = QDBusConnection::sessionBus().call(m, QDBus::Block, 2000);
        if (!caps.isValid()) return true;  // ask again next time; escaping is the safe guess
        markup_ = caps.value().contains(QStringLiteral("body-markup")) ? 1 : 0;
    }
    return markup_ == 1;
}

bool TDesktopNotifier::NotifyAlert(const TAlertNotice &notice, const TNoticeWords &words) {
    if (!connectBus()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString identity = q(notice.Identity);
    // ids_.value gives 0 for an alert not yet answered, so its first notice asks the server for a
    // new id.
    const TNotificationRequest r =
        BuildAlertNotification(notice, words, ids_.value(identity), ProgramIcon(), markup());
    QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                    QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    m.setArguments(NotifyArguments(r));
    // Parenting the watcher to this frees it along with the notifier when no reply arrives; the
    // lambda frees it on completion.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(m, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identity](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        // An error or a zero id leaves both maps untouched. Example: old id 7 and reply 9 drop 7
        // from identities_, then map the identity to 9 and 9 to the identity.
        if (reply.isValid() && reply.value() != 0) {
            const uint old = ids_.value(identity);
            if (old != 0 && old != reply.value()) identities_.remove(old);
            ids_.insert(identity, reply.value());
            identities_.insert(reply.value(), identity);
        }
        w->deleteLater();
    });
    return true;
}

void TDesktopNotifier::onActionInvoked(uint id, const QString &action) {
    // Ids the notifier never recorded are ignored.
    const auto it = identities_.constFind(id);
    if (it != identities_.constEnd()) emit AlertActionInvoked(it.value(), action);
}
