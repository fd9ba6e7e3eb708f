/*
 * Typed accessors over a parsed current_observation document, each looking up a direct child of
 * the root by name on every call, with nothing cached. Text fields return the element's text;
 * integer fields go through integer() and measured ones through reading(), which differ on text
 * that is not a number: elevation "abc" reads 0 while temp_f "abc" reads kNoReading. On a root
 * that is not Active() every text field reads empty and every number 0, since a lookup under no
 * node yields no text.
 */
#pragma once
// The NWS current observation document (root `current_observation`).
//
// Integer elements follow xmlb::ToInt: empty and "NA" read 0, "72.0" reads 72;
// measurements (temperatures, humidity, wind direction) follow xmlb::ToReading,
// so a value no station could measure reads kNoReading, not 0.
// `wind_mph` and `wind_gust_mph` are text, but empty or "NA" reads "0".
#include <string>
#include <string_view>

#include "nws/XmlBinding.h"

// The nested image element; when it is missing the wrapper is over no node and url, title and link
// read empty.
class TNWSImage : public xmlb::TXmlNode {
public:
    using TXmlNode::TXmlNode;
    std::string url() const { return ChildText("url"); }
    std::string title() const { return ChildText("title"); }
    std::string link() const { return ChildText("link"); }
};

class TNWSCurrent : public xmlb::TXmlRoot {
public:
    TNWSCurrent() = default;
    // Not Active() when the bytes do not parse or the root is not `current_observation`.
    static TNWSCurrent LoadFromBuffer(std::string_view bytes);
    static TNWSCurrent LoadFromFile(const std::string &path);

    // An attribute of the root element, not a child element.
    std::string version() const { return Attr("version"); }
    std::string credit() const { return ChildText("credit"); }
    std::string credit_URL() const { return ChildText("credit_URL"); }
    TNWSImage image() const { return Child<TNWSImage>("image"); }
    std::string suggested_pickup() const { return ChildText("suggested_pickup"); }
    // Passed through xmlb::ToInt, so "1.5" reads 2 and an overflowing value clamps to the 32-bit
    // range.
    int suggested_pickup_period() const { return integer("suggested_pickup_period"); }
    std::string location() const { return ChildText("location"); }
    std::string station_id() const { return ChildText("station_id"); }
    std::string latitude() const { return ChildText("latitude"); }
    std::string longitude() const { return ChildText("longitude"); }
    int elevation() const { return integer("elevation"); }
    std::string observation_time() const { return ChildText("observation_time"); }
    std::string observation_time_rfc822() const { return ChildText("observation_time_rfc822"); }
    std::string weather() const { return ChildText("weather"); }
    std::string temperature_string() const { return ChildText("temperature_string"); }
    // Fahrenheit and Celsius are read separately from their own elements; neither is converted
    // from the other.
    int temp_f() const { return reading("temp_f", TQuantity::TemperatureF); }
    int temp_c() const { return reading("temp_c", TQuantity::TemperatureC); }
    // Judged for plausibility as TQuantity::Percent, not as a temperature.
    int relative_humidity() const { return reading("relative_humidity", TQuantity::Percent); }
    std::string wind_string() const { return ChildText("wind_string"); }
    std::string wind_dir() const { return ChildText("wind_dir"); }
    int wind_degrees() const { return reading("wind_degrees", TQuantity::Direction); }
    // Kept as text, so "5.0" stays "5.0" rather than rounding; only blank or "NA" become "0".
    std::string wind_mph() const { return xmlb::TextOrZero(ChildText("wind_mph")); }
    std::string wind_gust_mph() const { return xmlb::TextOrZero(ChildText("wind_gust_mph")); }
    std::string pressure_string() const { return ChildText("pressure_string"); }
    // Pressure and visibility elements are returned untouched, "NA" included.
    std::string pressure_mb() const { return ChildText("pressure_mb"); }
    std::string pressure_in() const { return ChildText("pressure_in"); }
    std::string dewpoint_string() const { return ChildText("dewpoint_string"); }
    int dewpoint_f() const { return reading("dewpoint_f", TQuantity::TemperatureF); }
    int dewpoint_c() const { return reading("dewpoint_c", TQuantity::TemperatureC); }
    std::string heat_index_string() const { return ChildText("heat_index_string"); }
    int heat_index_f() const { return reading("heat_index_f", TQuantity::TemperatureF); }
    int heat_index_c() const { return reading("heat_index_c", TQuantity::TemperatureC); }
    std::string windchill_string() const { return ChildText("windchill_string"); }
    int windchill_f() const { return reading("windchill_f", TQuantity::TemperatureF); }
    int windchill_c() const { return reading("windchill_c", TQuantity::TemperatureC); }
    std::string visibility_mi() const { return ChildText("visibility_mi"); }
    std::string icon_url_base() const { return ChildText("icon_url_base"); }
    std::string icon_name() const { return ChildText("icon_name"); }
    std::string icon_url_name() const { return ChildText("icon_url_name"); }
    std::string two_day_history_url() const { return ChildText("two_day_history_url"); }
    std::string ob_url() const { return ChildText("ob_url"); }
    std::string disclaimer_url() const { return ChildText("disclaimer_url"); }
    std::string copyright_url() const { return ChildText("copyright_url"); }
    std::string privacy_policy_url() const { return ChildText("privacy_policy_url"); }

private:
    // Child text of that name under the ToInt rule, narrowed to int.
    int integer(const char *name) const { return xmlb::ToInt(ChildText(name)); }
    // Empty and "NA" still read 0 here; only non-numeric or implausible text reads kNoReading.
    int reading(const char *name, TQuantity q) const { return xmlb::ToReading(ChildText(name), q); }
};
