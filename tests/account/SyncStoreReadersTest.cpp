// Another program holding a read of the store file while the household's data replaces the
// store's content (a pull; a conflict's merge of what this device owes): the store never comes
// out damaged or holding the content it had, on the device or when the app opens it again.

#include "account/SyncWorld.h"

#include "support/StoreReader.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using test::SyncOutcome;
using test::outcomeText;

/// How the server's data comes to replace the store.
enum class Replacing { Pull, Conflict };

class SyncStoreReaders : public test::OneDevice, public ::testing::WithParamInterface<Replacing> {};

TEST_P(SyncStoreReaders, NeverDamageTheStoreOrKeepItsOldContent)
{
    QStringList expected = device->names();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QStringList served;
        for (int i = 0; i < 300; ++i)
            served << QStringLiteral("раунд %1 · %2").arg(round).arg(i);
        // Ahead of whatever this device pushed in the round before.
        server.setSnapshot(QStringLiteral("7"), 100 * (round + 1), test::snapshotOf(served, clock));
        QStringList next = served;

        test::OtherReader reader(device->store->path());
        reader.send("BEGIN;\nSELECT count(*) FROM \"ShoppingItem\";\n");
        const QByteArray before = reader.line();
        ASSERT_EQ(before, QByteArray::number(expected.size()));

        SyncOutcome outcome;
        if (GetParam() == Replacing::Pull) {
            outcome = device->pull(false);
        } else {
            // Owed here, pushed against the server's newer version: merged into its data.
            const QString own = QStringLiteral("своя %1").arg(round);
            device->edit(own);
            next << own;
            outcome = device->syncNow();
        }
        ASSERT_FALSE(outcome) << outcomeText(outcome).toStdString();
        next.sort();
        ASSERT_EQ(device->names(), next);

        reader.send("SELECT count(*) FROM \"ShoppingItem\";\nCOMMIT;\nSELECT count(*) FROM \"ShoppingItem\";\n"
                    "PRAGMA integrity_check;\n");
        ASSERT_EQ(reader.finish(), (QByteArrayList { before, QByteArray::number(next.size()), "ok" }));
        expected = next;
    }
    // The app's own open checks every page.
    device->restart();
    EXPECT_EQ(device->names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SyncStoreReaders, ::testing::Values(Replacing::Pull, Replacing::Conflict),
                         [](const ::testing::TestParamInfo<Replacing> &info) {
                             return std::string(info.param == Replacing::Pull ? "pull" : "conflict");
                         });

} // namespace
} // namespace tarvelo
