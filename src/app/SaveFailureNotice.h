#pragma once

#include <QObject>
#include <QString>

namespace tarvelo {

class Defaults;
class FeedbackCenter;
class ModelContext;

/// Tells the user, once, that their changes could not be saved: by the store's automatic save
/// or by the settings file. Both keep the changes and retry on their own (and log each
/// failure); the notice shows again only after a save of that kind has succeeded since.
class SaveFailureNotice : public QObject {
    Q_OBJECT
public:
    SaveFailureNotice(FeedbackCenter &feedback, QObject *parent = nullptr);

    void watch(ModelContext &store);
    void watch(Defaults &defaults);

    /// The toast: "Не удалось сохранить изменения".
    [[nodiscard]] static QString text() { return QStringLiteral("Не удалось сохранить изменения"); }

private:
    enum Source { Store, Settings, SourceCount };
    void failed(Source source);

    FeedbackCenter &m_feedback;
    bool m_shown[SourceCount] = {};
};

} // namespace tarvelo
