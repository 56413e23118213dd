/*
 * Turns the error codes of RapidJSON and of Qt's JSON parser into short Russian phrases, through
 * two overloads picked by the type of the code. Each is a plain switch without state; the phrases
 * start in lower case and have no full stop, so they can follow a longer message. Where both
 * parsers name the same failure the wording is the same, so a change to such a phrase belongs in
 * both switches.
 */
#include "backup/JsonErrorText.h"

namespace tarvelo::JsonErrorText {

QString of(rapidjson::ParseErrorCode code)
{
    // No default label: a compiler that warns about unhandled enumerators can then point out a
    // code that has no phrase.
    switch (code) {
    case rapidjson::kParseErrorNone: return QStringLiteral("ошибки нет");
    case rapidjson::kParseErrorDocumentEmpty: return QStringLiteral("текст пуст");
    // A second value after the root, as in "{} 1".
    case rapidjson::kParseErrorDocumentRootNotSingular: return QStringLiteral("после значения есть лишний текст");
    case rapidjson::kParseErrorValueInvalid: return QStringLiteral("неверное значение");
    case rapidjson::kParseErrorObjectMissName: return QStringLiteral("у члена объекта нет имени");
    case rapidjson::kParseErrorObjectMissColon: return QStringLiteral("после имени члена объекта нет двоеточия");
    // For instance {"a":1 "b":2}, where no comma stands before the second name.
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
        return QStringLiteral("в объекте нет запятой или «}» после члена");
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
        return QStringLiteral("в массиве нет запятой или «]» после элемента");
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
        return QStringLiteral("неверные шестнадцатеричные цифры после \\u в строке");
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
        return QStringLiteral("неверная суррогатная пара в строке");
    case rapidjson::kParseErrorStringEscapeInvalid:
        return QStringLiteral("неверная экранирующая последовательность в строке");
    case rapidjson::kParseErrorStringMissQuotationMark: return QStringLiteral("строка не закрыта кавычкой");
    case rapidjson::kParseErrorStringInvalidEncoding: return QStringLiteral("в строке байты не в кодировке UTF-8");
    case rapidjson::kParseErrorNumberTooBig: return QStringLiteral("число слишком велико");
    // For instance "1.", and for the next case "1e": JSON needs at least one digit in both places.
    case rapidjson::kParseErrorNumberMissFraction: return QStringLiteral("у числа нет цифр после точки");
    case rapidjson::kParseErrorNumberMissExponent: return QStringLiteral("у числа нет порядка после «e»");
    // RapidJSON gives this code when a handler callback returns false, so the text itself need not
    // be wrong.
    case rapidjson::kParseErrorTermination: return QStringLiteral("чтение прервано");
    case rapidjson::kParseErrorUnspecificSyntaxError: return QStringLiteral("синтаксическая ошибка");
    }
    // Reached by a value that matches no case, so the caller gets a phrase for that too.
    return QStringLiteral("синтаксическая ошибка");
}

QString of(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::NoError: return QStringLiteral("ошибки нет");
    case QJsonParseError::UnterminatedObject: return QStringLiteral("объект не закрыт");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("после имени члена объекта нет двоеточия");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("массив не закрыт");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("нет запятой между значениями");
    case QJsonParseError::IllegalValue: return QStringLiteral("неверное значение");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("текст оборвался на числе");
    case QJsonParseError::IllegalNumber: return QStringLiteral("неверное число");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("неверная экранирующая последовательность в строке");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("в строке байты не в кодировке UTF-8");
    case QJsonParseError::UnterminatedString: return QStringLiteral("строка не закрыта кавычкой");
    case QJsonParseError::MissingObject: return QStringLiteral("ожидался объект или массив");
    case QJsonParseError::DeepNesting: return QStringLiteral("вложенность слишком глубока");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("текст слишком велик");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("после значения есть лишний текст");
    }
    // The same fallback as in the RapidJSON overload.
    return QStringLiteral("синтаксическая ошибка");
}

} // namespace tarvelo::JsonErrorText
