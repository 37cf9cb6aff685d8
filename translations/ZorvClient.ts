<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>QAlarmConfigDlg</name>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm arm enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QAlarmEnablePage</name>
    <message>
        <source>Add arm by type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Loss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add arm by device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device alarm info</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QAlarmGlobalPage</name>
    <message>
        <source>Prompt sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to alarm message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm activation has the higher priority.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Loss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm audio last time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(5-30s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wave File (*.wav)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QAlarmLinkPage</name>
    <message>
        <source>Alarm device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activation action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stay time(s):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Existed action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stay time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QAuxControlDlg</name>
    <message>
        <source>Aux Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QGroupBox {
	border: 1px solid gray;
	border-radius: 5px;
	margin-top: 1ex; 
}
QGroupBox::title {
	subcontrol-origin: margin;
	left: 12px;
	padding: 0 3px;
	color:rgb(0, 29, 89);
}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aux Commond:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Aux</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Aux</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QCardDlg</name>
    <message>
        <source>Card Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QGroupBox { border: 1px solid gray; border-radius: 5px; margin-top: 1ex; }
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0px 3px; }</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card No:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transation Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transation Amount:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abnormal Condition:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field4:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QChangeChannelNameDlg</name>
    <message>
        <source>old channel name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new channel name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QDevAlarmHistoryDlg</name>
    <message>
        <source>All Alarms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Loss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Alarms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QGroupBox { border: 1px solid gray; border-radius: 5px; margin-top: 1ex; }
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 3px; color: rgb(0, 29, 89); }</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yyyy-MM-dd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QDevManagerDlg</name>
    <message>
        <source>Device Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desc:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Amount:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card SN:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Info List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QDevQueryFilePage</name>
    <message>
        <source>Recording query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiple-channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M/d/yy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QGroupBox { border: 1px solid gray; border-radius: 5px; margin-top: 1ex; }
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0px 3px; }</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMenuControlDlg</name>
    <message>
        <source>PTZ Menu Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Application had runned!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Succeed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Faild!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Login:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Loss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encoder Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AlarmChannel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AlarmOutputChannel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other network error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password is wrong!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UserID is wrong!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time out!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UserID has login!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UserID has been locked!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UserID is in black list!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System busy!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host is not find!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exceed the maximum number of allowed connections!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query DDNS faild!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm has not been armed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Select Window!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same Channel is In NetReplay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same Channel is In DownLoad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Decoder Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request NetReplay Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same Channel is In Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Display Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tour Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interval Time(Min)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project mode has been modified, would you like to cancel previously added task?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a task!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The task has existed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The task has existed at this time!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input the interval time!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input an integer ranges from 1 to 720!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project name is empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>length can not be more than %1 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project has existed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The task is running now!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a project item!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project is running now!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scheme Task Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N/A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extra Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The scheme tasks could not be saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prompt:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successfully saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prompt:Drag the channel from the device list of main dialog!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a camera!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stay time should be between %1 seconds and %2 seconds(%3 hours)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The presetpoint should be between %1 and %2!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This camera has existed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task name is empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real Smooth Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Win</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4 Win</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6 Win</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7 Win</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8 Win</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>9 Win</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>13 Win</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16 Win</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scheme Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real-time Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel name can not be empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 was damaged or could not be read in full. A copy of it as it was is kept as %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logoff</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device offline!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Logoff:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logoff Faild!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Channel Name Faild!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Link Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dev Data Error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window In Alarm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open DecodeCard Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device has not logged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream type has changed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deploy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task or Project is in process now!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title is empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device name length can not be more than %1 characters!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description length can not be more than %1 characters!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP is wrong!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input device&apos;s port!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input card serial number!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card serial number length can not be more than %1 btyes!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input device channel count!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login device&apos;s user id length can not be more than %1 btyes!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Two password is different!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login device&apos;s password length can not be more than %1 btyes!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2th version protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NetWork Type TCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Super Manage User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device list file could not be read, so no device was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device list could not be saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is NVD, so you shouldn&apos;t  add it to list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Title or IP has in list!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add device failed: too many devices!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add succeed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update succeed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete this item?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manufacturer1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DVR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPSD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SVR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SVR_BS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The trade type is empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The abnormal condition is empty!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length(KB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a channel first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No record.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query succeeded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to add the channel !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select record to play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select record to download!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DevRecord</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a device first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Common Record File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Record File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card Record File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Record File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auxiliary command value ranges from 1 to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PTZ8 Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Focus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iris</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PTZ Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aux</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Pan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wiper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Tour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to tour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Del from tour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop record pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set left limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set right limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aux Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AlarmConfig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Global Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arm/Disarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activation strategy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The alarm configuration could not be saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current channel has been selected!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add channel failed: too many channels!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Wave File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Alarms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Alarms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device list file held no device, so no device was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device list is full (at most %1 devices), so these devices were not added: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QProjectEditDlg</name>
    <message>
        <source>Monitor Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SubItem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(1~720)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSchemeManageDlg</name>
    <message>
        <source>Monitor Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitor Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stay time(S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitor Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QTaskEditDlg</name>
    <message>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window Num:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitor Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stay time(s):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StreamType:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stay time(S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
