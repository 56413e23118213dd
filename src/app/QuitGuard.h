#pragma once

#include "platform/store/ModelContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class Defaults;

/// Closing the window while a save still waits (for room on the disk): the saves are tried
/// once more, and when changes would still be lost the user is asked before the app quits.
class QuitGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The store's main context (set once by the window).
    Q_PROPERTY(QObject *modelContext READ modelContextObject WRITE setModelContextObject NOTIFY modelContextChanged)
    /// "Выйти без сохранения?"
    Q_PROPERTY(QString title READ title CONSTANT)
    /// Why, as things stand at the last close.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    /// "Выйти без сохранения" and "Не выходить": the two answers.
    Q_PROPERTY(QString quitText READ quitText CONSTANT)
    Q_PROPERTY(QString stayText READ stayText CONSTANT)

public:
    /// Guards the shared settings store and the store set by the window.
    explicit QuitGuard(QObject *parent = nullptr);
    QuitGuard(Defaults &defaults, QObject *parent = nullptr);

    /// The window is being closed: the saves that wait are tried now. True when it may close:
    /// nothing is left unsaved, or the user has chosen to quit anyway.
    Q_INVOKABLE bool mayClose();
    /// The user chose to quit without the changes that cannot be saved.
    Q_INVOKABLE void quitAnyway();

    [[nodiscard]] static QString title();
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] static QString quitText();
    [[nodiscard]] static QString stayText();

signals:
    void modelContextChanged();
    void messageChanged();

private:
    [[nodiscard]] QObject *modelContextObject() const { return m_context; }
    void setModelContextObject(QObject *object);

    Defaults &m_defaults;
    QPointer<ModelContext> m_context;
    QString m_message;
    bool m_quitAnyway = false;
};

} // namespace tarvelo
