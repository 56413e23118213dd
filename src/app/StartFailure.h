#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class SingleInstance;
class StoreError;

/// Why a start cannot go on, told in a window of its own: what is wrong, where (the folder or
/// the file, as plain text), and the reason in the user's words; the system's own English
/// reason goes to the log.
class StartFailure : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the start that cannot go on")

    /// "Запуск невозможен": the line above the title.
    Q_PROPERTY(QString caption READ caption CONSTANT)
    /// What is wrong, e.g. "Папка данных недоступна для записи".
    Q_PROPERTY(QString title READ title CONSTANT)
    /// What it means and what to do.
    Q_PROPERTY(QString message READ message CONSTANT)
    /// "Папка" or "Файл".
    Q_PROPERTY(QString placeLabel READ placeLabel CONSTANT)
    /// The folder or file concerned.
    Q_PROPERTY(QString place READ place CONSTANT)
    /// "Подробности", over the reason: what the system said, in Russian.
    Q_PROPERTY(QString detailLabel READ detailLabel CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    /// "Закрыть".
    Q_PROPERTY(QString closeText READ closeText CONSTANT)
    /// The window follows the device's appearance: the settings may not be readable.
    Q_PROPERTY(bool dark READ dark CONSTANT)
    /// The kit's palette and text sizes, without the settings behind the kit's singleton: the
    /// folder, and the settings file in it, may belong to another start or be unreadable.
    Q_PROPERTY(QObject *theme READ theme CONSTANT)

public:
    enum class Cause {
        ReadOnlyFolder, ///< the data folder, or the folder it should be made in, may not be written
        ReadOnlyStore,  ///< the store file may not be written
        DiskFull,       ///< no room to make or open the data
        DamagedStore,   ///< the store's pages or rows are damaged
        NotAStore,      ///< something else is where the store should be
        FolderHeld,     ///< another start holds the data folder and does not answer
        UnopenableFile, ///< one of the store's files (itself, its log, the log's index, its journal) cannot be opened
        UnreadableLock, ///< the lock file cannot be read, so no lock can be told from it
        Other,          ///< none of these: the detail says what the system said
    };
    Q_ENUM(Cause)

    /// `detail` is the reason the window shows; `logReason` the system's own, for the log.
    StartFailure(Cause cause, QString place, QString detail, QString logReason = {}, QObject *parent = nullptr);

    /// The data folder could not be taken: `reason` is why, for the log; `unanswered` when
    /// another start holds it and does not answer. The cause is read from the folder as it
    /// stands.
    static StartFailure *ofFolder(const QString &folder, const QString &reason, bool unanswered,
                                  QObject *parent = nullptr);
    /// The store at `path` could not be opened, or was refused after its first picture. The
    /// file named is the one of the store's files that stands in the way.
    static StartFailure *ofStore(const QString &path, const StoreError &error, QObject *parent = nullptr);

    [[nodiscard]] Cause cause() const { return m_cause; }
    [[nodiscard]] static QString caption();
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] QString placeLabel() const;
    [[nodiscard]] const QString &place() const { return m_place; }
    [[nodiscard]] static QString detailLabel();
    [[nodiscard]] const QString &detail() const { return m_detail; }
    [[nodiscard]] const QString &logReason() const { return m_logReason; }
    [[nodiscard]] static QString closeText();
    [[nodiscard]] static bool dark();
    [[nodiscard]] static QObject *theme();

    /// The window's QML file; it takes the failure as its required property `failure`.
    [[nodiscard]] static QUrl windowUrl();

    /// Shows the window and runs until the user closes it or the process is told to quit;
    /// the exit code of a start that did not go on (1). A later start that `instance` hears
    /// of brings the window to the front.
    int showAndWait(SingleInstance *instance = nullptr);

private:
    Cause m_cause;
    QString m_place;
    QString m_detail;
    QString m_logReason;
};

} // namespace tarvelo
