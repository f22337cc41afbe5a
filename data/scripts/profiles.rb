# Players: add (the edit box's Enter or the Add button), choose in the list,
# delete (after a question naming the player), and OK back to where the
# screen was opened from.

def profiles_load
  $profiles_asked = nil
  screen_loaded("profiles")
  context_set("$", "")
  context_set("profile_name", "")
  RootWindow.set_focus("name")
  profiles_refresh(userlist_empty ? "profiles.msg.enter" : "profiles.msg.choose")
end

def profiles_msg(key)
  context_set("profile_msg", localize(key))
end

# Delete only means something with players to delete.
def profiles_refresh(key = nil)
  profiles_msg(key) unless key.nil?
  if userlist_size == 0 then window_hide("delete") else window_show("delete") end
end

def profiles_add
  return unless $profiles_asked.nil?
  name = context_get("$").strip
  return profiles_msg("profiles.msg.empty") if name.empty?
  return profiles_msg("profiles.msg.exists") if user_exists?(name)
  user_add(name)
  # The list refuses a name that differs from a player's only in letter case.
  return profiles_msg("profiles.msg.exists") unless user_exists?(name)
  user_select(name)
  # A new player can try the shop at once.
  seluser_set_option("tokens", "20")
  context_set("$", "")
  context_set("profile_name", "")
  log("profile added #{name}")
  profiles_refresh("profiles.msg.added")
end

# The question names the player, and the answer deletes that one, whatever
# the list shows meanwhile.
def profiles_delete
  name = userlist_selected
  return profiles_msg("profiles.msg.choose") if name.nil?
  $profiles_asked = name
  context_set("profile_ask", localize("profiles.ask.delete").sub("%s") { name })
  window_show("ask")
  log("profile delete asked #{name}")
end

def profiles_delete_yes
  name = $profiles_asked
  return if name.nil?
  profiles_close_question
  user_delete(name)
  log("profile deleted #{name}")
  profiles_refresh("profiles.msg.deleted")
end

def profiles_delete_no
  name = $profiles_asked
  return if name.nil?
  profiles_close_question
  log("profile kept #{name}")
  profiles_msg("profiles.msg.kept")
end

def profiles_close_question
  $profiles_asked = nil
  window_hide("ask")
end

# Escape answers an open question with No, else leaves the screen.
def profiles_escape
  if $profiles_asked.nil? then profiles_ok else profiles_delete_no end
end

def profiles_ok
  return unless $profiles_asked.nil?
  return profiles_msg("profiles.msg.choose") if userlist_selected.nil?
  PowerupSet.reload!
  gui_pop2
end
