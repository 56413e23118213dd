import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Account

// The account sheet: the profile header, then either the sign-in card or the account actions,
// the household card and the sync card. Every text, condition and action comes from
// AccountSheetModel; the sheet opens when created and tells its owner when it has closed.
Item {
    id: root

    /// The main store context that the push and the pull work on.
    property QtObject modelContext
    /// The sheet's view-model, for tests.
    readonly property AccountSheetModel viewModel: vm
    readonly property accountSheetLabels labels: vm.labels

    /// The sheet has gone; its owner may destroy it.
    signal closed()

    anchors.fill: parent

    // A popup needs a window: the sheet opens once the view is in one (on the next turn, after
    // the popup itself has seen the window).
    property bool _opened: false
    function _openOnce() {
        if (!_opened && Window.window) {
            _opened = true
            sheet.open()
        }
    }
    Component.onCompleted: _openOnce()
    Window.onWindowChanged: Qt.callLater(_openOnce)

    AccountSheetModel {
        id: vm
        modelContext: root.modelContext
        onCloseRequested: sheet.dismiss()
        onDialogsChanged: {
            if (showingLeaveConfirm && !leaveDialog.visible)
                leaveDialog.open()
            if (showingPullConfirm && !pullDialog.visible)
                pullDialog.open()
            if (showingRestoreConfirm && !restoreDialog.visible)
                restoreDialog.open()
        }
    }

    Sheet {
        id: sheet
        objectName: "accountSheet"
        title: root.labels.title
        cancelText: root.labels.close
        onOpened: vm.appear()
        onClosed: {
            vm.disappear()
            root.closed()
        }

        Flickable {
            id: scroll
            objectName: "accountScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 2 * Theme.padding
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: column
                x: Theme.padding
                y: Theme.padding
                width: scroll.width - 2 * Theme.padding
                spacing: 20

                // Header: avatar, name, status line.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    spacing: 14

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 72
                        implicitHeight: 72
                        // A soft accent glow below the picture.
                        Repeater {
                            model: 3
                            Rectangle {
                                required property int index
                                x: -(index + 1) * 3
                                y: 6 - (index + 1) * 3
                                width: 72 + 2 * (index + 1) * 3
                                height: width
                                radius: 18 + (index + 1) * 3
                                color: Theme.accent
                                opacity: 0.25 / (2 * (index + 1))
                            }
                        }
                        VeltProfileAvatar {
                            objectName: "accountAvatar"
                            avatarURL: vm.avatarURL
                            size: 72
                            cornerRadius: 18
                        }
                    }
                    Text {
                        objectName: "headerName"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: vm.headerName
                        textFormat: Text.PlainText
                        // A long name takes two lines at most.
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: Theme.title2
                        font.bold: true
                        color: Theme.label
                    }
                    Text {
                        objectName: "headerSubtitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: vm.headerSubtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.subheadline
                        color: Theme.secondaryLabel
                    }
                }

                // Signed out: the sign-in card.
                CardModifier {
                    objectName: "signInCard"
                    Layout.fillWidth: true
                    visible: !vm.signedIn
                    ColumnLayout {
                        width: parent.width
                        spacing: 12
                        AbstractButton {
                            id: signInButton
                            objectName: "signInButton"
                            Layout.fillWidth: true
                            implicitHeight: signInRow.implicitHeight + 32
                            text: root.labels.signIn
                            Accessible.role: Accessible.Button
                            Accessible.name: text
                            onClicked: vm.openSignIn()
                            contentItem: Item {
                                Row {
                                    id: signInRow
                                    anchors.centerIn: parent
                                    spacing: 10
                                    SymbolIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "person.crop.circle.fill"
                                        size: Theme.title3
                                        color: "white"
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: signInButton.text
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.headline
                                        font.weight: Font.DemiBold
                                        color: "white"
                                    }
                                }
                            }
                            background: Rectangle {
                                radius: 16
                                color: Theme.accent
                                opacity: signInButton.pressed ? 0.75 : 1
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: root.labels.signInCaption
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                    }
                }

                // Signed in: switch account, sign out.
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: vm.signedIn
                    spacing: 10
                    AccountActionRow {
                        objectName: "switchAccount"
                        Layout.fillWidth: true
                        symbol: "arrow.triangle.2.circlepath"
                        text: root.labels.switchAccount
                        onClicked: vm.openSwitchAccount()
                    }
                    AccountActionRow {
                        objectName: "signOut"
                        Layout.fillWidth: true
                        symbol: "rectangle.portrait.and.arrow.right"
                        text: root.labels.signOut
                        destructive: true
                        onClicked: vm.signOutAndClose()
                    }
                }

                // The household card.
                CardModifier {
                    objectName: "householdCard"
                    Layout.fillWidth: true
                    visible: vm.signedIn
                    ColumnLayout {
                        width: parent.width
                        spacing: 12

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            SymbolIcon {
                                name: "person.2.fill"
                                size: Theme.headline
                                color: Theme.accent
                            }
                            Text {
                                Layout.fillWidth: true
                                text: vm.householdTitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Theme.headline
                                font.weight: Font.DemiBold
                                color: Theme.label
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: vm.hasHouseholdLoadError
                            text: vm.householdLoadError
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.caption
                            color: Theme.appRed
                        }
                        Text {
                            objectName: "householdActionError"
                            Layout.fillWidth: true
                            visible: vm.hasHouseholdActionError
                            text: vm.householdActionError
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.caption
                            color: Theme.appRed
                        }
                        Text {
                            objectName: "householdActionMessage"
                            Layout.fillWidth: true
                            visible: vm.hasHouseholdActionMessage
                            text: vm.householdActionMessage
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.caption
                            color: Theme.appGreen
                        }
                        FormRow {
                            label: root.labels.yourRights
                            value: vm.rightsText
                        }

                        // A reply may name any number of members: the first ones, and the rest
                        // in a sheet of their own.
                        ListStart {
                            objectName: "members"
                            model: vm.members
                            title: root.labels.members
                            rowSpacing: 12
                            delegate: ColumnLayout {
                                id: member
                                required property string key
                                required property string name
                                required property string caption
                                required property bool showsRemove
                                required property bool showsRights
                                required property bool canAdd
                                required property bool canEdit
                                required property bool canDelete

                                objectName: "member-" + key
                                width: parent ? parent.width : 0
                                Layout.topMargin: 4
                                Layout.bottomMargin: 4
                                spacing: 8

                                RowLayout {
                                    Layout.fillWidth: true
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Text {
                                            Layout.fillWidth: true
                                            text: member.name
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font.pixelSize: Theme.body
                                            font.weight: Font.Medium
                                            color: Theme.label
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            text: member.caption
                                            textFormat: Text.PlainText
                                            font.pixelSize: Theme.caption
                                            color: Theme.secondaryLabel
                                        }
                                    }
                                    AbstractButton {
                                        objectName: "removeMember"
                                        visible: member.showsRemove
                                        implicitWidth: 44
                                        implicitHeight: 44
                                        Accessible.role: Accessible.Button
                                        onClicked: vm.removeMember(member.key)
                                        contentItem: Item {
                                            SymbolIcon {
                                                anchors.centerIn: parent
                                                name: "person.fill.xmark"
                                                size: 20
                                                color: Theme.appRed
                                            }
                                        }
                                        background: null
                                    }
                                }
                                // The toggles show the service's rights only: a toggle snaps back
                                // to them at once and moves when the reloaded household says so.
                                FormSwitch {
                                    objectName: "memberCanAdd"
                                    Layout.fillWidth: true
                                    visible: member.showsRights
                                    text: root.labels.memberCanAdd
                                    tint: Theme.accent
                                    checked: member.canAdd
                                    onToggled: {
                                        vm.setMemberRight(member.key, AccountSheetModel.Add, checked)
                                        checked = Qt.binding(() => member.canAdd)
                                    }
                                }
                                FormSwitch {
                                    objectName: "memberCanEdit"
                                    Layout.fillWidth: true
                                    visible: member.showsRights
                                    text: root.labels.memberCanEdit
                                    tint: Theme.accent
                                    checked: member.canEdit
                                    onToggled: {
                                        vm.setMemberRight(member.key, AccountSheetModel.Edit, checked)
                                        checked = Qt.binding(() => member.canEdit)
                                    }
                                }
                                FormSwitch {
                                    objectName: "memberCanDelete"
                                    Layout.fillWidth: true
                                    visible: member.showsRights
                                    text: root.labels.memberCanDelete
                                    tint: Theme.accent
                                    checked: member.canDelete
                                    onToggled: {
                                        vm.setMemberRight(member.key, AccountSheetModel.Delete, checked)
                                        checked = Qt.binding(() => member.canDelete)
                                    }
                                }
                            }
                        }

                        // The invitation block.
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: vm.showsInvite
                            spacing: 8
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 1
                                color: Theme.separator
                            }
                            Text {
                                Layout.fillWidth: true
                                text: root.labels.inviteHeading
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.subheadline
                                font.weight: Font.DemiBold
                                color: Theme.label
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: inviteField.implicitHeight + 4
                                radius: 12
                                color: Theme.cardBackground
                                FormTextField {
                                    id: inviteField
                                    objectName: "inviteEmail"
                                    x: 12
                                    y: 2
                                    width: parent.width - 24
                                    placeholderText: root.labels.invitePrompt
                                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                    text: vm.inviteEmail
                                    onTextEdited: vm.inviteEmail = text
                                }
                            }
                            FormSwitch {
                                objectName: "inviteCanAdd"
                                Layout.fillWidth: true
                                text: root.labels.inviteCanAdd
                                tint: Theme.accent
                                checked: vm.inviteCanAdd
                                onToggled: vm.inviteCanAdd = checked
                            }
                            FormSwitch {
                                objectName: "inviteCanEdit"
                                Layout.fillWidth: true
                                text: root.labels.inviteCanEdit
                                tint: Theme.accent
                                checked: vm.inviteCanEdit
                                onToggled: vm.inviteCanEdit = checked
                            }
                            FormSwitch {
                                objectName: "inviteCanDelete"
                                Layout.fillWidth: true
                                text: root.labels.inviteCanDelete
                                tint: Theme.accent
                                checked: vm.inviteCanDelete
                                onToggled: vm.inviteCanDelete = checked
                            }
                            ActionButton {
                                objectName: "sendInvite"
                                Layout.fillWidth: true
                                kind: ActionButton.Bordered
                                symbol: "person.badge.plus"
                                text: root.labels.sendInvite
                                enabled: vm.canSendInvite
                                onClicked: vm.sendInvite()
                            }
                        }

                        ActionButton {
                            objectName: "leaveHousehold"
                            Layout.fillWidth: true
                            visible: vm.showsLeave
                            kind: ActionButton.Bordered
                            destructive: true
                            symbol: "person.2.slash"
                            text: vm.leaveText
                            onClicked: vm.askLeave()
                        }
                    }
                }

                // The sync card.
                CardModifier {
                    objectName: "syncCard"
                    Layout.fillWidth: true
                    visible: vm.signedIn
                    ColumnLayout {
                        width: parent.width
                        spacing: 12

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            SymbolIcon {
                                name: "arrow.triangle.2.circlepath.icloud"
                                size: Theme.headline
                                color: Theme.accent
                            }
                            Text {
                                Layout.fillWidth: true
                                text: root.labels.syncHeading
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.headline
                                font.weight: Font.DemiBold
                                color: Theme.label
                            }
                        }
                        FormRow {
                            visible: vm.showsLastSync
                            label: root.labels.lastSync
                            value: vm.lastSyncText
                        }
                        FormRow {
                            label: root.labels.status
                            value: vm.syncStatus
                        }
                        Text {
                            objectName: "syncError"
                            Layout.fillWidth: true
                            visible: vm.hasSyncError
                            text: vm.syncError
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.caption
                            color: Theme.appRed
                        }
                        ActionButton {
                            objectName: "pushToCloud"
                            Layout.fillWidth: true
                            kind: ActionButton.Prominent
                            symbol: "icloud.and.arrow.up"
                            text: vm.pushText
                            enabled: vm.pushEnabled
                            onClicked: vm.pushToCloud()
                        }
                        ActionButton {
                            objectName: "pullFromCloud"
                            Layout.fillWidth: true
                            kind: ActionButton.Bordered
                            symbol: "icloud.and.arrow.down"
                            text: vm.pullText
                            enabled: vm.pullEnabled
                            onClicked: vm.askPull()
                        }

                        // The kept copies.
                        ColumnLayout {
                            objectName: "syncCopies"
                            Layout.fillWidth: true
                            visible: vm.showsCopies
                            spacing: 8
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 1
                                color: Theme.separator
                            }
                            Text {
                                Layout.fillWidth: true
                                text: root.labels.copiesHeading
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.subheadline
                                font.weight: Font.DemiBold
                                color: Theme.label
                            }
                            Text {
                                objectName: "copiesDropped"
                                Layout.fillWidth: true
                                visible: text.length > 0
                                text: vm.copiesDroppedText
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryLabel
                            }
                            ListStart {
                                objectName: "copies"
                                model: vm.copies
                                title: root.labels.copiesHeading
                                rowSpacing: 8
                                delegate: ColumnLayout {
                                    id: copy
                                    required property string key
                                    required property string title
                                    required property string account
                                    required property string contents
                                    required property string caption

                                    objectName: "copy-" + key
                                    width: parent ? parent.width : 0
                                    Layout.topMargin: 4
                                    Layout.bottomMargin: 4
                                    spacing: 6

                                    Text {
                                        Layout.fillWidth: true
                                        text: copy.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Theme.body
                                        font.weight: Font.Medium
                                        color: Theme.label
                                    }
                                    Text {
                                        objectName: "copyAccount"
                                        Layout.fillWidth: true
                                        text: copy.account
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: Theme.caption
                                        color: Theme.secondaryLabel
                                    }
                                    Text {
                                        objectName: "copyContents"
                                        Layout.fillWidth: true
                                        text: copy.contents
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: Theme.caption
                                        color: Theme.label
                                    }
                                    Text {
                                        objectName: "copyCaption"
                                        Layout.fillWidth: true
                                        text: copy.caption
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: Theme.caption
                                        color: Theme.secondaryLabel
                                    }
                                    // Side by side, of one width, while both labels fit whole in half the
                                    // row; else one above the other.
                                    GridLayout {
                                        objectName: "copyButtons"
                                        Layout.fillWidth: true
                                        columnSpacing: 8
                                        rowSpacing: 8
                                        columns: width <= 0 || 2 * Math.max(restoreButton.implicitWidth, removeButton.implicitWidth) + columnSpacing <= width ? 2 : 1
                                        ActionButton {
                                            id: restoreButton
                                            objectName: "restoreCopy"
                                            Layout.fillWidth: true
                                            Layout.preferredWidth: 1
                                            kind: ActionButton.Bordered
                                            symbol: "arrow.triangle.2.circlepath"
                                            text: root.labels.restoreCopy
                                            enabled: vm.copiesEnabled
                                            onClicked: vm.askRestoreCopy(copy.key)
                                        }
                                        ActionButton {
                                            id: removeButton
                                            objectName: "removeCopy"
                                            Layout.fillWidth: true
                                            Layout.preferredWidth: 1
                                            kind: ActionButton.Bordered
                                            destructive: true
                                            symbol: "trash"
                                            text: root.labels.removeCopy
                                            enabled: vm.copiesEnabled
                                            onClicked: vm.removeCopy(copy.key)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The sign-in sheet, made afresh for each opening and let go once it has closed.
    SheetHost {
        objectName: "authHost"
        active: vm.showingAuth
        sheet: Component {
            Item {
                anchors.fill: parent
                function openOnce() {
                    if (!auth.opened && Window.window)
                        auth.open()
                }
                Component.onCompleted: Qt.callLater(openOnce)

                VeltAuthWebView {
                    id: auth
                    objectName: "authSheet"
                    flow: vm.authFlow
                    onCompleted: vm.authCompleted()
                    onClosed: Qt.callLater(() => vm.showingAuth = false)
                }
            }
        }
    }

    ConfirmDialog {
        id: leaveDialog
        objectName: "leaveConfirm"
        title: vm.leaveConfirmTitle
        message: vm.leaveConfirmMessage
        destructiveText: vm.leaveConfirmAction
        onConfirmed: vm.leaveOrDissolve()
        onClosed: vm.showingLeaveConfirm = false
    }
    ConfirmDialog {
        id: pullDialog
        objectName: "pullConfirm"
        title: root.labels.pullConfirmTitle
        message: root.labels.pullConfirmMessage
        destructiveText: root.labels.pullConfirmAction
        onConfirmed: vm.pullFromCloud()
        onClosed: vm.showingPullConfirm = false
    }
    ConfirmDialog {
        id: restoreDialog
        objectName: "restoreConfirm"
        title: vm.restoreConfirmTitle
        message: vm.restoreConfirmMessage
        destructiveText: vm.restoreConfirmAction
        onConfirmed: vm.restoreCopy()
        onClosed: vm.showingRestoreConfirm = false
    }
}
