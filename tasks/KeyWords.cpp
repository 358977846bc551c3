/*
 * Splits a KEYS field into its key words: " a, ,b " gives a and b.
 */
#include "KeyWords.h"

namespace tasks {

QStringList KeyWordsOf(const QString& keys) {
    QStringList words;
    for (const QString& piece : keys.split(',')) {
        const QString word = piece.trimmed();
        if (!word.isEmpty()) words << word;
    }
    return words;
}

}  // namespace tasks
