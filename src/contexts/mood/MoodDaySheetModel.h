#pragma once

#include "ui/forms/EditorBaseline.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tarvelo {

class ContextEntry;
class MoodMomentListModel;

/// Fixed texts of the mood day sheet.
struct MoodDaySheetLabels {
    Q_GADGET
    QML_VALUE_TYPE(moodDaySheetLabels)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString expectedSection MEMBER expectedSection CONSTANT)
    Q_PROPERTY(QString clearExpected MEMBER clearExpected CONSTANT)
    Q_PROPERTY(QString momentsSection MEMBER momentsSection CONSTANT)
    Q_PROPERTY(QString notePlaceholder MEMBER notePlaceholder CONSTANT)
    Q_PROPERTY(QString dailySection MEMBER dailySection CONSTANT)
public:
    QString done = QStringLiteral("Готово");
    QString expectedSection = QStringLiteral("Ожидаемое настроение");
    QString clearExpected = QStringLiteral("Убрать ожидание");
    QString momentsSection = QStringLiteral("Моменты дня");
    QString notePlaceholder = QStringLiteral("Что произошло");
    QString dailySection = QStringLiteral("Ощущение за день");
};

/// The mood of one day: for a day ahead the mood expected ("Ожидание"), for today or a past
/// day its moments and its result ("Настроение"). It writes nothing: each choice goes to the
/// mood screen as a signal, and the screen fills it again after the write.
class MoodDaySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the mood screen")
    Q_MOC_INCLUDE("contexts/mood/MoodMomentListModel.h")
    Q_PROPERTY(tarvelo::MoodDaySheetLabels labels READ labels CONSTANT)
    /// "Ожидание" for a day ahead, else "Настроение".
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// "15 июля 2026 г.".
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    /// The day lies after today: only the expected mood shows.
    Q_PROPERTY(bool isFuture READ isFuture NOTIFY changed)
    /// The five emoji of the pickers, worst first.
    Q_PROPERTY(QStringList scale READ scale CONSTANT)
    /// The expected mood ("" for none) and whether "Убрать ожидание" shows.
    Q_PROPERTY(QString expected READ expected NOTIFY changed)
    Q_PROPERTY(bool showsClearExpected READ showsClearExpected NOTIFY changed)
    /// The day's result; "" for none.
    Q_PROPERTY(QString daily READ daily NOTIFY changed)
    /// The day's moments by creation.
    Q_PROPERTY(MoodMomentListModel *moments READ moments CONSTANT)
    /// The note typed for the next moment.
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    /// A note is typed but no moment was added with it yet.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY noteChanged)
    /// The fill behind a picked emoji: the accent colour, faint.
    Q_PROPERTY(QColor highlightColor READ highlightColor NOTIFY changed)

public:
    explicit MoodDaySheetModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~MoodDaySheetModel() override;

    /// Shows the day with its moments (in the order to show), expected mood and result.
    void setContent(const QDateTime &day, const std::vector<ContextEntry *> &moments,
                    const std::optional<QString> &expected, const std::optional<QString> &daily,
                    const QColor &highlight);

    [[nodiscard]] static MoodDaySheetLabels labels() { return {}; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] bool isFuture() const { return m_isFuture; }
    [[nodiscard]] static QStringList scale();
    [[nodiscard]] QString expected() const { return m_expected.value_or(QString()); }
    [[nodiscard]] bool showsClearExpected() const { return m_expected.has_value(); }
    [[nodiscard]] QString daily() const { return m_daily.value_or(QString()); }
    [[nodiscard]] MoodMomentListModel *moments() const { return m_moments; }
    [[nodiscard]] QString note() const { return m_note; }
    void setNote(const QString &note);
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs({ m_note }); }
    [[nodiscard]] QColor highlightColor() const { return m_highlight; }
    [[nodiscard]] const QDateTime &day() const { return m_day; }

    /// A day ahead: records the expected mood, then closes.
    Q_INVOKABLE void chooseExpected(const QString &emoji);
    /// "Убрать ожидание": removes the expected mood, then closes.
    Q_INVOKABLE void clearExpected();
    /// Records a moment with the typed note and empties the note; the sheet stays.
    Q_INVOKABLE void addMoment(const QString &emoji);
    /// Records the day's result; the sheet stays.
    Q_INVOKABLE void chooseDaily(const QString &emoji);
    /// Deletes the moment `key`; the sheet stays.
    Q_INVOKABLE void deleteMoment(const QString &key);
    /// "Готово", or the sheet swiped down.
    Q_INVOKABLE void close();

signals:
    void changed();
    void noteChanged();
    void closeRequested();
    void expectedChosen(const QString &emoji);
    void expectedCleared();
    void momentAdded(const QString &emoji, const QString &note);
    void dailyChosen(const QString &emoji);
    void momentDeleteRequested(const QString &key);

private:
    ScreenEnvironment m_env;
    QDateTime m_day;
    QString m_dateText;
    bool m_isFuture = false;
    std::optional<QString> m_expected;
    std::optional<QString> m_daily;
    QString m_note;
    QColor m_highlight;
    MoodMomentListModel *m_moments;
    EditorBaseline m_baseline;
};

} // namespace tarvelo
