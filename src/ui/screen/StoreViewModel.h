#pragma once

#include "platform/store/Record.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class LiveRefresh;

/// The base of a view-model that reads the main store: the `modelContext` the screen sets
/// and what follows a new store. The sheets opened over the old store close, a new
/// LiveRefresh watches the record kinds read (none: nothing to refresh), and everything is
/// recomputed.
class StoreViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the store-bound view-models")
    /// The main store context (a ModelContext); the screen sets it once.
    Q_PROPERTY(QObject *modelContext READ modelContext WRITE setModelContext NOTIFY modelContextChanged)

public:
    /// What happens while there is no store yet.
    enum class WithoutStore {
        recompute, ///< the figures are computed (empty) and refreshed as with a store
        idle,      ///< nothing is watched or computed until a store comes
    };

    ~StoreViewModel() override;

    [[nodiscard]] QObject *modelContext() const;
    void setModelContext(QObject *context);
    /// The refresh watching the current store; null while idle and when no record kind is read.
    [[nodiscard]] LiveRefresh *liveRefresh() const { return m_refresh; }

    /// Recomputes every figure from the store.
    Q_INVOKABLE virtual void recompute() = 0;

signals:
    void modelContextChanged();

protected:
    StoreViewModel(const ScreenEnvironment &env, std::vector<RecordKind> kinds, QObject *parent,
                   WithoutStore withoutStore = WithoutStore::recompute);

    /// Watches the store and computes: the constructor of the class that implements
    /// recompute() calls it last, and every new store again.
    void attach();
    /// Lets go of what was opened over the store being left (editors, sheets, questions).
    virtual void leaveStore() {}
    /// The first computation over a store, after the refresh is in place.
    virtual void enterStore() { recompute(); }

    ScreenEnvironment m_env;

private:
    std::vector<RecordKind> m_kinds;
    WithoutStore m_withoutStore;
    LiveRefresh *m_refresh = nullptr;
};

} // namespace tarvelo
