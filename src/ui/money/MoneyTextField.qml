import QtQuick
import Tarvelo.Kit

// The one field through which amounts are typed, with its title kept above the input. Every
// edit is cleaned (digits, one ",", at most two digits after it); the owner keeps the text:
//   MoneyTextField { title: "Сумма"; prompt: "0"; text: vm.amountText
//                    onEdited: (text) => vm.amountText = text }
FormTextField {
    id: root

    /// The field's title, shown above the input; the placeholder when there is no prompt.
    property string title
    /// Placeholder while the text is empty; the title is used when it is undefined.
    property var prompt
    /// The user changed the text; `text` is already cleaned.
    signal edited(string text)

    label: title
    placeholderText: prompt !== undefined && prompt !== null ? prompt : title
    inputMethodHints: Qt.ImhFormattedNumbersOnly

    onTextEdited: {
        const clean = Money.sanitize(text)
        if (clean !== text) {
            // Edit in place so that the owner's binding on `text` survives.
            const cursor = Money.sanitize(text.substring(0, cursorPosition)).length
            remove(0, length)
            insert(0, clean)
            cursorPosition = Math.min(cursor, clean.length)
        }
        root.edited(clean)
    }
}
