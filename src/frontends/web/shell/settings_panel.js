// The settings panel: shows the settings (settings.js) in the page's form, checks each change the
// player makes there (or by key) and keeps it in localStorage, and says in the panel's note what
// was refused or could not be kept. The page reads the settings in force from `settings`.
import { CheckSetting, ParseSettings, SettingsText, kStorageKey } from "./settings.js";

function ReadStorage() {
  try {
    return window.localStorage.getItem(kStorageKey);
  } catch {
    return null;
  }
}

export class SettingsPanel {
  // Reads the stored settings at once. `changed()` runs after every change, taken or refused.
  constructor(form, note, changed) {
    this.form = form;
    this.note = note;
    this.changed = changed;
    this.stored = ParseSettings(ReadStorage());
    this.settings = this.stored.settings;
  }

  Show() {
    for (const element of this.form.elements) {
      const value = this.settings[element.name];
      if (value === undefined) continue;
      if (element.type === "checkbox") element.checked = value;
      else element.value = String(value);
    }
  }

  Change(name, value) {
    const checked = CheckSetting(name, value);
    if (checked === undefined) {
      this.note.textContent = `${name}: ${value} is not a value it takes; it stays ${this.settings[name]}.`;
    } else {
      this.settings = { ...this.settings, [name]: checked };
      this.note.textContent = "";
      try {
        window.localStorage.setItem(kStorageKey, SettingsText(this.settings));
      } catch {
        this.note.textContent = "The browser keeps no settings for this page; they last until it is closed.";
      }
    }
    this.Show();
    this.changed();
  }

  // Fills the form, explains what was wrong with the stored settings, and takes the form's changes.
  Listen() {
    this.Show();
    // One line for each thing the stored settings could not give.
    this.note.replaceChildren();
    this.stored.errors.forEach((error, i) => {
      if (i > 0) this.note.append(document.createElement("br"));
      this.note.append(`${error}.`);
    });
    this.form.addEventListener("submit", (event) => event.preventDefault());
    this.form.addEventListener("change", (event) => {
      const element = event.target;
      if (!element.name) return;
      let value;
      if (element.type === "checkbox") value = element.checked;
      else if (element.type === "number" || element.name === "start-mode") value = element.value === "" ? NaN : Number(element.value);
      else value = element.value;
      this.Change(element.name, value);
    });
  }
}
