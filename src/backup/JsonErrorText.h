#pragma once

#include <QJsonParseError>
#include <QString>

#include <rapidjson/error/error.h>

/// Russian texts for the JSON parsers' failures, for the error messages the user reads: the
/// parsers' own texts are English.
namespace tarvelo::JsonErrorText {

/// What a RapidJSON parse failed on ("в объекте нет запятой или «}» после члена").
QString of(rapidjson::ParseErrorCode code);
/// What a Qt JSON parse failed on.
QString of(QJsonParseError::ParseError error);

} // namespace tarvelo::JsonErrorText
