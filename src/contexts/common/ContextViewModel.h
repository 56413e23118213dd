#pragma once

#include "contexts/common/ContextFrame.h"
#include "model/settings/AppTab.h"
#include "ui/screen/StoreViewModel.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

/// The base of a life context's view-model: the tab it shows and the frame whose plus button
/// asks it for a new entry. Nothing is watched or computed until the store comes.
class ContextViewModel : public StoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the context view-models")
    /// The tab shown, by raw value.
    Q_PROPERTY(QString tab READ tabRaw WRITE setTabRaw NOTIFY tabChanged)
    /// The frame whose plus button asks for a new entry.
    Q_PROPERTY(tarvelo::ContextFrame *frame READ frame WRITE setFrame NOTIFY frameChanged)
    /// What the tab shows: "home", "calendar", "overview" or "other".
    Q_PROPERTY(QString content READ content NOTIFY tabChanged)

public:
    /// Which of the frame's requests the view answers.
    enum class FrameRequests {
        calendarAdd,               ///< an entry on the frame's add date
        calendarAddAndMilestones, ///< that, and the milestones add sheet
    };

    ~ContextViewModel() override;

    [[nodiscard]] AppTab tab() const { return m_tab; }
    [[nodiscard]] QString tabRaw() const { return rawValue(m_tab); }
    void setTabRaw(const QString &raw);
    [[nodiscard]] ContextFrame *frame() const { return m_frame; }
    void setFrame(ContextFrame *frame);
    [[nodiscard]] QString content() const;

signals:
    void tabChanged();
    void frameChanged();

protected:
    ContextViewModel(const ScreenEnvironment &env, std::vector<RecordKind> kinds, AppTab tab, ContextFrame *frame,
                     FrameRequests requests, QObject *parent);

    /// The frame asked for a new entry on `day`; the request is already set back.
    virtual void addRequested(const QDateTime &day) = 0;

private:
    void answerFrame();

    AppTab m_tab;
    FrameRequests m_requests;
    QPointer<ContextFrame> m_frame;
};

} // namespace tarvelo
