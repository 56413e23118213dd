#pragma once

#include "model/contexts/work/WorkVacation.h"
#include "platform/Calendar.h"
#include "ui/forms/EditorBaseline.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvelo {

/// Fixed texts of the vacation sheet.
struct WorkVacationSheetLabels {
    Q_GADGET
    QML_VALUE_TYPE(workVacationSheetLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)
    Q_PROPERTY(QString periodHeader MEMBER periodHeader CONSTANT)
    Q_PROPERTY(QString periodFooter MEMBER periodFooter CONSTANT)
    Q_PROPERTY(QString from MEMBER from CONSTANT)
    Q_PROPERTY(QString to MEMBER to CONSTANT)
    Q_PROPERTY(QString emojiHeader MEMBER emojiHeader CONSTANT)
    Q_PROPERTY(QString customEmoji MEMBER customEmoji CONSTANT)
public:
    QString title = QStringLiteral("Отпуск");
    QString cancel = QStringLiteral("Отмена");
    QString save = QStringLiteral("Сохранить");
    QString periodHeader = QStringLiteral("Период");
    QString periodFooter = QStringLiteral("На календаре отпуск подсвечивается градиентом, снизу — выбранный смайлик.");
    QString from = QStringLiteral("С");
    QString to = QStringLiteral("По");
    QString emojiHeader = QStringLiteral("Смайлик");
    QString customEmoji = QStringLiteral("Свой смайлик");
};

/// "Отпуск": a new vacation of one job, its first and last day and its emoji. Every save makes
/// a new vacation; the sheet hands it to the screen, which stores it.
class WorkVacationSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the work screen")
    Q_PROPERTY(tarvelo::WorkVacationSheetLabels labels READ labels CONSTANT)
    /// The two days as "yyyy-MM-dd" (the date fields' form).
    Q_PROPERTY(QString startIso READ startIso NOTIFY changed)
    Q_PROPERTY(QString endIso READ endIso NOTIFY changed)
    /// The emoji as typed or picked.
    Q_PROPERTY(QString emoji READ emoji NOTIFY changed)
    /// The eight preset emoji, and which one equals the emoji (-1: none).
    Q_PROPERTY(QStringList presets READ presets CONSTANT)
    Q_PROPERTY(int presetIndex READ presetIndex NOTIFY changed)
    /// A day or the emoji differs from what the sheet opened with.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)

public:
    using OnSave = std::function<void(const WorkVacation &vacation)>;

    /// A sheet for the job `jobId` from today for a week.
    WorkVacationSheetModel(const QString &jobId, OnSave onSave, const QDateTime &now, const Calendar &calendar,
                           QObject *parent = nullptr);

    [[nodiscard]] static WorkVacationSheetLabels labels() { return {}; }
    [[nodiscard]] QString startIso() const { return m_start.toString(Qt::ISODate); }
    [[nodiscard]] QString endIso() const { return m_end.toString(Qt::ISODate); }
    [[nodiscard]] QString emoji() const { return m_emoji; }
    [[nodiscard]] static QStringList presets();
    [[nodiscard]] int presetIndex() const { return static_cast<int>(presets().indexOf(m_emoji)); }
    [[nodiscard]] const QString &jobId() const { return m_jobId; }
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }

    /// The fill of the preset equal to the emoji: cyan at 20 %.
    Q_INVOKABLE static QColor presetHighlight(bool dark);

    Q_INVOKABLE void setStart(const QString &iso);
    Q_INVOKABLE void setEnd(const QString &iso);
    Q_INVOKABLE void setEmoji(const QString &text);
    Q_INVOKABLE void pickPreset(int index);
    /// "Сохранить": the earlier day first, "🏖️" for an empty emoji, a new upper-case id; closes.
    Q_INVOKABLE void save();
    /// "Отмена".
    Q_INVOKABLE void cancel() { emit closeRequested(); }

signals:
    void changed();
    void closeRequested();

private:
    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;

    QString m_jobId;
    OnSave m_onSave;
    Calendar m_calendar;
    QDate m_start;
    QDate m_end;
    QString m_emoji;
    EditorBaseline m_baseline;
};

} // namespace tarvelo
