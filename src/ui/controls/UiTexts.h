#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"
#include "ui/forms/TextAreaEdit.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the shared controls, in one place so tests can check them.
class UiTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// "Отмена": cancel buttons of sheets, dialogs and alerts.
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
    /// "Готово": the default confirm button of a sheet.
    Q_PROPERTY(QString done READ done CONSTANT)
    /// "OK": the one button of an alert.
    Q_PROPERTY(QString ok READ ok CONSTANT)
    /// "Акцентный цвет": caption of the accent colour picker.
    Q_PROPERTY(QString accentColor READ accentColor CONSTANT)
    /// "Месяц" and "Год": the analytics period tiles.
    Q_PROPERTY(QString month READ month CONSTANT)
    /// "Удалить": the swipe and menu action that deletes.
    Q_PROPERTY(QString remove READ remove CONSTANT)
    Q_PROPERTY(QString year READ year CONSTANT)
    /// "Сбросить цвет по умолчанию" and "Свой цвет": the calendar colour rows.
    Q_PROPERTY(QString resetColor READ resetColor CONSTANT)
    Q_PROPERTY(QString customColor READ customColor CONSTANT)
    /// "Отменить изменения?", "Отменить изменения", "Продолжить редактирование": asked when an
    /// edited sheet is closed from outside.
    Q_PROPERTY(QString discardQuestion READ discardQuestion CONSTANT)
    Q_PROPERTY(QString discardChanges READ discardChanges CONSTANT)
    Q_PROPERTY(QString keepEditing READ keepEditing CONSTANT)
    /// The most characters a form's single-line field and its text area hold.
    Q_PROPERTY(int textFieldLimit READ textFieldLimit CONSTANT)
    Q_PROPERTY(int textAreaLimit READ textAreaLimit CONSTANT)
    /// "Закрыть": the button of a sheet that edits nothing.
    Q_PROPERTY(QString close READ close CONSTANT)

public:
    using QObject::QObject;
    [[nodiscard]] static QString cancel() { return QStringLiteral("Отмена"); }
    [[nodiscard]] static QString done() { return QStringLiteral("Готово"); }
    [[nodiscard]] static QString ok() { return QStringLiteral("OK"); }
    [[nodiscard]] static QString accentColor() { return QStringLiteral("Акцентный цвет"); }
    [[nodiscard]] static QString month() { return QStringLiteral("Месяц"); }
    [[nodiscard]] static QString remove() { return QStringLiteral("Удалить"); }
    [[nodiscard]] static QString year() { return QStringLiteral("Год"); }
    [[nodiscard]] static QString resetColor() { return QStringLiteral("Сбросить цвет по умолчанию"); }
    [[nodiscard]] static QString customColor() { return QStringLiteral("Свой цвет"); }
    [[nodiscard]] static QString discardQuestion() { return QStringLiteral("Отменить изменения?"); }
    [[nodiscard]] static QString discardChanges() { return QStringLiteral("Отменить изменения"); }
    [[nodiscard]] static QString keepEditing() { return QStringLiteral("Продолжить редактирование"); }
    [[nodiscard]] static int textFieldLimit() { return int(tarvelo::textFieldLimit); }
    [[nodiscard]] static int textAreaLimit() { return int(tarvelo::textAreaLimit); }

    /// Above a field or area given only the start of a stored text of more than `limit`
    /// characters: what a save keeps.
    Q_INVOKABLE static QString shownInPartNotice(int limit)
    {
        return QStringLiteral("Показаны первые %1 знаков. Без правки сохранится весь текст, после правки — только показанный")
            .arg(QLocale(QLocale::Russian).toString(limit));
    }
    /// Above a field or area into which more than its `limit` characters were typed or pasted.
    Q_INVOKABLE static QString overflowNotice(int limit)
    {
        return QStringLiteral("Не больше %1 знаков: лишнее не вставлено").arg(QLocale(QLocale::Russian).toString(limit));
    }
    [[nodiscard]] static QString close() { return QStringLiteral("Закрыть"); }
    /// "Показать все (N)": the row under the start of a long list that opens all of it.
    [[nodiscard]] static QString showAll(int count) { return QStringLiteral("Показать все (%1)").arg(count); }

    /// The title of a tab slot in a context, by raw values; empty for a raw value that
    /// names nothing.
    Q_INVOKABLE QString tabTitle(const QString &context, const QString &tab) const
    {
        const auto c = appContextFromRaw(context);
        const auto t = appTabFromRaw(tab);
        return c && t ? tarvelo::tabTitle(*c, *t) : QString();
    }
};

} // namespace tarvelo
