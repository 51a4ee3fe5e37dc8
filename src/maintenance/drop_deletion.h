#pragma once

namespace lootmaker {

class Form1;

// Deletes the generated drops of the selected level range, with their entries and links.
void delete_generated_drops(Form1& form);

}  // namespace lootmaker
