#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// Which screen the shell shows for a context and a tab.
///
/// The settings tab shows the settings screen in every context; the finance context shows
/// its own screen per tab; every other context shows the context frame, which holds the
/// context's own view. Each screen is a QML type of its subsystem's module, named here by
/// module URI and type name; a screen is added by filling its file, and a new route by one
/// row in the tables of the .cpp.
class ScreenRoutes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// The screen the router loads: the settings screen, a finance screen or the frame.
    [[nodiscard]] static QUrl screen(AppContextID context, AppTab tab);
    /// The finance screen of a tab; empty for the settings tab.
    [[nodiscard]] static QUrl financeScreen(AppTab tab);
    /// The view a context shows inside the frame; empty for finance, which never reaches it.
    [[nodiscard]] static QUrl contextView(AppContextID context);
    [[nodiscard]] static QUrl settingsScreen();
    [[nodiscard]] static QUrl contextFrame();

    /// screen() by raw values; empty for a raw value that names nothing.
    Q_INVOKABLE QUrl screenFor(const QString &context, const QString &tab) const;
    /// Whether the route is the context frame, which wants the context and the tab.
    Q_INVOKABLE bool isContextFrame(const QString &context, const QString &tab) const;
    /// What the router hands the screen: the store context, and the context and tab for
    /// the context frame.
    Q_INVOKABLE QVariantMap screenProperties(const QString &context, const QString &tab, QObject *modelContext) const;
    /// The title of a tab slot in a context, by raw values.
    Q_INVOKABLE QString tabTitle(const QString &context, const QString &tab) const;
};

} // namespace tarvelo
