#pragma once
// A list offered under a line editor while the user types (the towns of a postcode, the
// codes of an address): the completer's pop-up the returning customers are offered in,
// filled by the caller, nothing chosen until the user moves into it. While it is shown,
// Up, Down, the page keys, Enter and Esc are the list's, also when an input method hands
// them to the editor; Enter or a click chooses, Esc closes it and keeps the text.
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class ActionList;
class QAbstractItemView;
class QCompleter;
class QLineEdit;

class OfferList : public QObject {
public:
    // `chosen` gets the row of the item chosen; the line commands of `commands` wait while
    // the list is shown (their Up and Down would move a cell).
    OfferList(QLineEdit* editor, const QString& name, ActionList* commands,
              std::function<void(int)> chosen);

    // Shows `items` under the editor; an empty list hides it.
    void offer(const QStringList& items);
    void hide();
    bool isShown() const;
    QStringList items() const;
    QAbstractItemView* popup() const;

    // The keys that move in, choose from or close a list.
    static bool isListKey(int key);

private:
    QCompleter* completer_;
};
