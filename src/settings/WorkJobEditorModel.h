#pragma once

#include "model/contexts/work/WorkJob.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// Fixed texts of the job editor.
struct WorkJobEditorLabels {
    Q_GADGET
    QML_VALUE_TYPE(workJobEditorLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)
    Q_PROPERTY(QString namePrompt MEMBER namePrompt CONSTANT)
    Q_PROPERTY(QString timesHeader MEMBER timesHeader CONSTANT)
    Q_PROPERTY(QString start MEMBER start CONSTANT)
    Q_PROPERTY(QString end MEMBER end CONSTANT)
    Q_PROPERTY(QString payHeader MEMBER payHeader CONSTANT)
    Q_PROPERTY(QString payMode MEMBER payMode CONSTANT)
    Q_PROPERTY(QString payday MEMBER payday CONSTANT)
    Q_PROPERTY(QString syncToFinance MEMBER syncToFinance CONSTANT)
    Q_PROPERTY(QString incomeTitlePrompt MEMBER incomeTitlePrompt CONSTANT)
    Q_PROPERTY(QString scheduleHeader MEMBER scheduleHeader CONSTANT)
    Q_PROPERTY(QString scheduleFooter MEMBER scheduleFooter CONSTANT)
    Q_PROPERTY(QString applyFrom MEMBER applyFrom CONSTANT)
    Q_PROPERTY(QString patternPrompt MEMBER patternPrompt CONSTANT)
    Q_PROPERTY(QString apply MEMBER apply CONSTANT)
    Q_PROPERTY(QString versionsHeader MEMBER versionsHeader CONSTANT)
public:
    QString title = QStringLiteral("Работа");
    QString save = QStringLiteral("Сохранить");
    QString namePrompt = QStringLiteral("Название");
    QString timesHeader = QStringLiteral("Время смены по умолчанию");
    QString start = QStringLiteral("Начало");
    QString end = QStringLiteral("Конец");
    QString payHeader = QStringLiteral("Оплата");
    QString payMode = QStringLiteral("Ставка");
    QString payday = QStringLiteral("Зарплата");
    QString syncToFinance = QStringLiteral("Добавлять в финансы (по желанию)");
    QString incomeTitlePrompt = QStringLiteral("Название дохода");
    QString scheduleHeader = QStringLiteral("График");
    QString scheduleFooter = QStringLiteral("Смена шаблона с будущей даты сохраняет старый график до этой даты. "
                                            "До «старта» смены в календаре не появляются.");
    QString applyFrom = QStringLiteral("График действует с");
    QString patternPrompt = QStringLiteral("Например РРВВ или 1100");
    QString apply = QStringLiteral("Применить шаблон с выбранной даты");
    QString versionsHeader = QStringLiteral("Версии графика");
};

/// "Работа": edits a copy of one job; "Сохранить" stores it (a new job also becomes the active
/// one). A job deleted while its editor was open is not brought back.
class WorkJobEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the jobs section")
    Q_PROPERTY(tarvelo::WorkJobEditorLabels labels READ labels CONSTANT)
    /// The name field: the stored name, or its start when it is longer than the field holds.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    /// The name field shows only the start of the stored name: an edit keeps only that.
    Q_PROPERTY(bool nameShownInPart READ nameShownInPart CONSTANT)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// Anything differs from what the editor opened with.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    Q_PROPERTY(QString colorHex READ colorHex WRITE setColorHex NOTIFY changed)
    /// The eight swatches: { name, hex }.
    Q_PROPERTY(QVariantList swatches READ swatches CONSTANT)
    Q_PROPERTY(int startHour READ startHour NOTIFY changed)
    Q_PROPERTY(int startMinute READ startMinute NOTIFY changed)
    Q_PROPERTY(int endHour READ endHour NOTIFY changed)
    Q_PROPERTY(int endMinute READ endMinute NOTIFY changed)
    /// "За час", "За смену".
    Q_PROPERTY(QStringList payModeOptions READ payModeOptions CONSTANT)
    Q_PROPERTY(int payModeIndex READ payModeIndex NOTIFY changed)
    /// "₽ / смена" or "₽ / час".
    Q_PROPERTY(QString rateUnit READ rateUnit NOTIFY changed)
    /// The rate as the field shows it ("1500", "350,5").
    Q_PROPERTY(QString rateText READ rateText NOTIFY changed)
    /// "Раз в месяц (число)", "Через N смен", "Каждые N дней".
    Q_PROPERTY(QStringList paydayOptions READ paydayOptions CONSTANT)
    Q_PROPERTY(int paydayIndex READ paydayIndex NOTIFY changed)
    Q_PROPERTY(int paydayValue READ paydayValue NOTIFY changed)
    /// "Число месяца: 10", "Через 10 смен", "Каждые 10 дн.".
    Q_PROPERTY(QString paydayText READ paydayText NOTIFY changed)
    Q_PROPERTY(bool syncPayToFinance READ syncPayToFinance WRITE setSyncPayToFinance NOTIFY changed)
    /// The income title field, as the name field.
    Q_PROPERTY(QString financeIncomeTitle READ financeIncomeTitle WRITE setFinanceIncomeTitle NOTIFY changed)
    Q_PROPERTY(bool financeIncomeTitleShownInPart READ financeIncomeTitleShownInPart CONSTANT)
    /// The day a typed pattern applies from, "yyyy-MM-dd".
    Q_PROPERTY(QString applyFromIso READ applyFromIso NOTIFY changed)
    Q_PROPERTY(QString patternText READ patternText WRITE setPatternText NOTIFY changed)
    /// "Сейчас: РРВВ".
    Q_PROPERTY(QString currentText READ currentText NOTIFY changed)
    /// "РВ", "РРВВ", "РРРВВВ", "РВВ".
    Q_PROPERTY(QStringList presets READ presets CONSTANT)
    /// "5 мар. 2025 г. · РРВВ" per schedule version; shown from two versions on.
    Q_PROPERTY(QStringList versions READ versions NOTIFY changed)

public:
    /// `isNew`: the job is not stored yet.
    WorkJobEditorModel(const ScreenEnvironment &env, WorkJob job, bool isNew, QObject *parent = nullptr);

    [[nodiscard]] WorkJobEditorLabels labels() const { return {}; }
    [[nodiscard]] const WorkJob &job() const { return m_job; }
    [[nodiscard]] QString name() const { return TextFieldEdit::shown(m_job.name); }
    [[nodiscard]] bool nameShownInPart() const { return m_nameInField.storedShownInPart(); }
    void setName(const QString &typed);
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString colorHex() const { return m_job.colorHex; }
    void setColorHex(const QString &hex);
    [[nodiscard]] static QVariantList swatches();
    [[nodiscard]] int startHour() const { return m_startMinutes / 60; }
    [[nodiscard]] int startMinute() const { return m_startMinutes % 60; }
    [[nodiscard]] int endHour() const { return m_endMinutes / 60; }
    [[nodiscard]] int endMinute() const { return m_endMinutes % 60; }
    [[nodiscard]] static QStringList payModeOptions();
    [[nodiscard]] int payModeIndex() const;
    [[nodiscard]] QString rateUnit() const;
    [[nodiscard]] QString rateText() const { return m_rateText; }
    [[nodiscard]] static QStringList paydayOptions();
    [[nodiscard]] int paydayIndex() const;
    [[nodiscard]] int paydayValue() const { return m_job.paydayValue; }
    [[nodiscard]] QString paydayText() const;
    [[nodiscard]] bool syncPayToFinance() const { return m_job.syncPayToFinance; }
    void setSyncPayToFinance(bool on);
    [[nodiscard]] QString financeIncomeTitle() const { return TextFieldEdit::shown(m_job.financeIncomeTitle); }
    [[nodiscard]] bool financeIncomeTitleShownInPart() const { return m_incomeTitleInField.storedShownInPart(); }
    void setFinanceIncomeTitle(const QString &typed);
    [[nodiscard]] QString applyFromIso() const;
    [[nodiscard]] QString patternText() const { return m_patternText; }
    void setPatternText(const QString &text);
    [[nodiscard]] QString currentText() const;
    [[nodiscard]] static QStringList presets();
    [[nodiscard]] QStringList versions() const;

    Q_INVOKABLE void setStart(int hour, int minute);
    Q_INVOKABLE void setEnd(int hour, int minute);
    Q_INVOKABLE void choosePayMode(int index);
    /// The rate field changed: a text that is no amount leaves the rate as it was.
    Q_INVOKABLE void editRate(const QString &text);
    Q_INVOKABLE void choosePayday(int index);
    /// The stepper: 1 ... 31.
    Q_INVOKABLE void setPaydayValue(int value);
    Q_INVOKABLE void chooseApplyFrom(const QString &isoDate);
    /// "Применить шаблон с выбранной даты": a text without a single day changes nothing.
    Q_INVOKABLE void applyPattern();
    /// A preset button: becomes the pattern text and is applied at once.
    Q_INVOKABLE void applyPreset(const QString &preset);
    /// "Сохранить": applies the pattern text, takes the shift times and stores the job. A
    /// stored job left unchanged is not written: its schedule keeps its versions, and the
    /// jobs' setting stays as stored.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel() { emit closeRequested(); }

signals:
    void changed();
    void closeRequested();

private:
    /// The job and the texts and times being edited, for hasChanges().
    [[nodiscard]] QVariantList form() const;

    ScreenEnvironment m_env;
    WorkJob m_job;
    /// The job's name and income title as the editor opened them, for what the fields hand back.
    const TextFieldEdit m_nameInField;
    const TextFieldEdit m_incomeTitleInField;
    bool m_isNew;
    QString m_patternText;
    QDateTime m_applyFrom;
    int m_startMinutes;
    int m_endMinutes;
    QString m_rateText;
    EditorBaseline m_baseline;
};

} // namespace tarvelo
