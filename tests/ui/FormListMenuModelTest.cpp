/*
 * Exercises two UI models directly, without QML: one turns a number range and a unit into labelled
 * rows, the other formats, steps through and validates dates. Each case drives one live model
 * through its setters, so an expectation depends on the calls above it. The date texts are Russian
 * literals, checked through static helpers and then through a model whose shown month moves apart
 * from its chosen date.
 */
#include "ui/forms/DateFieldModel.h"
#include "ui/forms/FormListMenuModel.h"

#include <QAbstractItemModelTester>
#include <QLocale>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(FormListMenuModel, ListsTheRangeWithUnitLabels)
{
    FormListMenuModel model;
    // Attached before the setters so that it watches their change signals; in Fatal mode a broken
    // item model contract aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setFrom(21);
    model.setTo(35);
    model.setUnit(QStringLiteral("дн."));
    // Both ends count: 35 - 21 + 1 = 15 rows, so row 14 holds 35 and 28 sits at row 28 - 21 = 7.
    ASSERT_EQ(model.rowCount(), 15);
    EXPECT_EQ(model.data(model.index(0), FormListMenuModel::LabelRole), QStringLiteral("21 дн."));
    EXPECT_EQ(model.data(model.index(14), FormListMenuModel::ValueRole), 35);
    EXPECT_EQ(model.rowOf(28), 7);
    EXPECT_EQ(model.rowOf(40), -1);
    // A value outside the range is shown unchanged.
    EXPECT_EQ(model.labelFor(40), QStringLiteral("40 дн."));
    model.setUnit(QString());
    EXPECT_EQ(model.data(model.index(0), FormListMenuModel::LabelRole), QStringLiteral("21"));
    // An ending joins its number: the day of the month reads "15-е", not "15 -е".
    model.setUnit(QStringLiteral("-е"));
    EXPECT_EQ(model.labelFor(15), QStringLiteral("15-е"));
    EXPECT_EQ(model.data(model.index(0), FormListMenuModel::LabelRole), QStringLiteral("21-е"));
}

TEST(DateFieldModel, RussianTextsWhateverTheLanguage)
{
    // Copies the current default before it is replaced; the default is process-wide, so later
    // tests would otherwise run in English.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(DateFieldModel::dayText(QDate(2026, 3, 5)), QStringLiteral("5 мар. 2026 г."));
    EXPECT_EQ(DateFieldModel::monthTitle(2026, 3), QStringLiteral("Март 2026"));
    EXPECT_EQ(DateFieldModel::monthTitle(2025, 12), QStringLiteral("Декабрь 2025"));
    // The grid's heads as the calendars write them, Monday first.
    EXPECT_EQ(DateFieldModel::weekdays(), QStringList({ "Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс" }));
    QLocale::setDefault(saved);
}

TEST(DateFieldModel, MonthNavigationAndMinimum)
{
    DateFieldModel model;
    model.setIsoDate(QStringLiteral("2026-01-31"));
    model.setMinimumIsoDate(QStringLiteral("2026-01-15"));
    EXPECT_EQ(model.shownMonth(), 1);
    EXPECT_EQ(model.buttonText(), QStringLiteral("31 янв. 2026 г."));
    // Stepping back from January crosses into the previous year, even though all of December lies
    // before the minimum.
    model.previousMonth();
    EXPECT_EQ(model.shownYear(), 2025);
    EXPECT_EQ(model.shownMonth(), 12);
    model.nextMonth();
    model.nextMonth();
    EXPECT_EQ(model.monthTitle(), QStringLiteral("Февраль 2026"));
    // The minimum itself is selectable, the day before is not, and February 30 fails because no
    // such date exists.
    EXPECT_FALSE(model.isSelectable(2026, 1, 14));
    EXPECT_TRUE(model.isSelectable(2026, 1, 15));
    EXPECT_FALSE(model.isSelectable(2026, 2, 30));
    EXPECT_TRUE(model.isChosen(2026, 1, 31));
    EXPECT_EQ(model.iso(2026, 2, 3), QStringLiteral("2026-02-03"));
    model.showChosenMonth();
    EXPECT_EQ(model.shownMonth(), 1);
    // Unparsable text clears the choice instead of keeping January 31.
    model.setIsoDate(QStringLiteral("not a date"));
    EXPECT_TRUE(model.isoDate().isEmpty());
    EXPECT_TRUE(model.buttonText().isEmpty());
}

} // namespace
} // namespace tarvelo
