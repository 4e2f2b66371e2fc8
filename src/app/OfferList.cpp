/*
 * Wraps a QCompleter whose string-list model the caller fills, so the pop-up shows exactly the
 * given items and passes the chosen row to the callback. Two event hooks tie it to its
 * surroundings. One, on the pop-up, suspends the ActionList while the pop-up is visible and makes
 * Enter with no current row only close it. The other, on the editor, forwards list keys to the
 * pop-up while it is visible. offer() opens the pop-up with no row current, so nothing is chosen
 * until the user moves into the list.
 */
#include "app/OfferList.h"

#include "app/ActionList.h"
#include "app/EventHook.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

OfferList::OfferList(QLineEdit* editor, const QString& name, ActionList* commands,
                     std::function<void(int)> chosen)
    : QObject(editor), completer_(new QCompleter(new QStringListModel(this), this)) {
    completer_->setObjectName(name);
    // The caller found the items; the completer filters nothing.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setWidget(editor);
    completer_->popup()->setObjectName(name + QStringLiteral("List"));
    // The row handed to `chosen` is the item's index in the list last passed to offer(), because
    // the completer does no filtering.
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [chosen](const QModelIndex& index) { chosen(index.row()); });
    // The hooks may outlive either object, so both are held as QPointer and checked before use.
    const QPointer<ActionList> guardedCommands(commands);
    const QPointer<QAbstractItemView> list(completer_->popup());
    EventHook::install(list, [guardedCommands, list](QEvent& event) {
        // Show suspends the commands and Hide resumes them, so each opening is paired with a
        // release.
        if ((event.type() == QEvent::Show || event.type() == QEvent::Hide) && guardedCommands)
            guardedCommands->setSuspended(event.type() == QEvent::Show);
        if (event.type() != QEvent::KeyPress)
            return false;
        // Enter with nothing chosen only closes the list.
        const int key = static_cast<const QKeyEvent&>(event).key();
        // A current index means the user has moved into the list; Enter then goes on to the
        // completer, which emits activated.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || list->currentIndex().isValid())
            return false;
        list->hide();
        return true;
    });
    // An input method hands the keys it passes over back to the focused editor: the
    // list's are sent on to it. Guarded: the editor still sees events while the window is
    // destroyed around it.
    EventHook::install(editor, [list](QEvent& event) {
        if (event.type() != QEvent::KeyPress || !list || !list->isVisible() ||
            !isListKey(static_cast<const QKeyEvent&>(event).key()))
            return false;
        QCoreApplication::sendEvent(list, &event);
        return true;
    });
}

void OfferList::offer(const QStringList& items) {
    if (items.isEmpty()) {
        hide();
        return;
    }
    static_cast<QStringListModel*>(completer_->model())->setStringList(items);
    completer_->complete();
    // Clearing the current row after complete() keeps Enter from choosing the first item unasked;
    // the pop-up hook then treats Enter as a close.
    completer_->popup()->setCurrentIndex(QModelIndex());
}

void OfferList::hide() {
    completer_->popup()->hide();
}

bool OfferList::isShown() const {
    return completer_->popup()->isVisible();
}

QStringList OfferList::items() const {
    // A hidden list reports no items even though its model still holds the last ones offered.
    return isShown() ? static_cast<QStringListModel*>(completer_->model())->stringList()
                     : QStringList();
}

QAbstractItemView* OfferList::popup() const {
    return completer_->popup();
}

// The editor hook forwards exactly these keys to the visible list.
bool OfferList::isListKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}
