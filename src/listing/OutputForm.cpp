/*
 * Gives each output form its lower-case name, and empty text for other values.
 */
#include "OutputForm.h"

namespace kbl {

std::string_view OutputFormName(OutputForm form) {
    switch (form) {
    case OutputForm::Table:
        return "table";
    case OutputForm::Csv:
        return "csv";
    case OutputForm::Json:
        return "json";
    }
    return {};
}

} // namespace kbl
