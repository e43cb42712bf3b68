#pragma once
// A parsed JSON value that keeps each number as the text it was sent as, so "50.000" stays
// "50.000" on its way to the database.
#include <string>
#include <string_view>
#include <vector>

struct TJsonMember;

class TJsonValue {
public:
    enum class TKind { Null, Bool, Number, String, Array, Object };

    TKind Kind = TKind::Null;
    bool BoolValue = false;
    // A number's text as sent, or a string's decoded text.
    std::string Text;
    std::vector<TJsonValue> Items;
    std::vector<TJsonMember> Members;

    bool IsNull() const { return Kind == TKind::Null; }
    bool IsNumber() const { return Kind == TKind::Number; }
    bool IsString() const { return Kind == TKind::String; }
    bool IsArray() const { return Kind == TKind::Array; }
    bool IsObject() const { return Kind == TKind::Object; }
    // The member of that name (the first when repeated), or nullptr.
    const TJsonValue* Find(std::string_view name) const;
};

struct TJsonMember {
    std::string Name;
    TJsonValue Value;
};
