#pragma once

#include <string_view>
#include <utility>

#include "core/ZVRawValue.h"

// The voices of the speech service; each raw value is the voice's name as the service knows it.
// Two voices are equal when their names are; std::hash serves as the hash.
enum class ZVVoice {
    Susan,
    Dave,
    Elizabeth,
    Simon,
    Catherine,
    Allison,
    Steven,
    Alan,
    Grace,
    Veena,
    Kate,
    Paul,
    Julie,
    Bridget,
    Hugh,
    Ashley,
    James,
};

template <>
struct ZVRawValues<ZVVoice> {
    static constexpr std::pair<ZVVoice, std::string_view> table[] = {
        {ZVVoice::Susan, "Susan"},         {ZVVoice::Dave, "Dave"},
        {ZVVoice::Elizabeth, "Elizabeth"}, {ZVVoice::Simon, "Simon"},
        {ZVVoice::Catherine, "Catherine"}, {ZVVoice::Allison, "Allison"},
        {ZVVoice::Steven, "Steven"},       {ZVVoice::Alan, "Alan"},
        {ZVVoice::Grace, "Grace"},         {ZVVoice::Veena, "Veena"},
        {ZVVoice::Kate, "Kate"},           {ZVVoice::Paul, "Paul"},
        {ZVVoice::Julie, "Julie"},         {ZVVoice::Bridget, "Bridget"},
        {ZVVoice::Hugh, "Hugh"},           {ZVVoice::Ashley, "Ashley"},
        {ZVVoice::James, "James"},
    };
};

// The voice a new speaker starts with.
inline constexpr ZVVoice ZVDefaultVoice = ZVVoice::Kate;
