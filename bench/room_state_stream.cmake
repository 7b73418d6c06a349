wv_bench(room_state_stream DEPS wv_roomserver wv_rooms wv_vehicle wv_physics wv_render wv_audio wv_input wv_core)
