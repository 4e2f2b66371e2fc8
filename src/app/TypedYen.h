#pragma once
// Yen as a user types them into a box: digits of either width, with or without grouping
// and ¥, a minus of either width.
#include <QString>
#include <QtGlobal>

#include <optional>

// Nothing for an empty box or one that holds no whole number.
std::optional<qint64> typedYen(const QString& text);
