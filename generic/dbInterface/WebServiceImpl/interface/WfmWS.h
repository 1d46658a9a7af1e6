// WfmWS: workflow tasks, their dates and variables.

//gsoap wfm schema namespace: urn:WfmWS
//gsoap wfm schema form: unqualified
//gsoap wfm service name: WfmWS
//gsoap wfm service style: document
//gsoap wfm service encoding: literal
//gsoap wfm service location: http://karn-server.invalid:80/IntegrationAPI/WfmWS

class wfm__Date;
class wfm__Variable;
class wfm__TaskInfo;

class wfm__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};

// Attributes only; the month counts from 1 and the year is written in full.
class wfm__Date
{ public:
    @int d 1;
    @int m 1;
    @int y 1;
    @int h 1;
    @int tm 1;
    @int s 1;
    struct soap *soap;
};

class wfm__Variable
{ public:
    std::string name 1;
    int type 1;
    std::string value 1;
    std::string description 1;
    int marking 1;
    struct soap *soap;
};

// A date that is not set is written as a nil element.
class wfm__TaskInfo
{ public:
    @int priority 1;
    @bool karnFlowSpecifics 1;
    @bool canRelease 1;
    @std::string *nodeUserObjectType 0;
    @int *plannedPageNumber 0;
    std::string taskID 1;
    std::string procDescription 1;
    std::string description 1;
    std::string karnDescription 1;
    std::string startedBy 1;
    wfm__Date *startDate nullptr 1;
    wfm__Date *deadline nullptr 1;
    std::string *lockedBy 0;
    std::string *nodeURL 0;
    std::string *nodeName 0;
    std::string *publicationName 0;
    std::vector<wfm__Variable*> variables 0;
    struct soap *soap;
};

class wfm__VariableArray
{ public:
    std::string *note 0;
    std::vector<wfm__Variable*> array 0;
    struct soap *soap;
};

// "values", unlike the "value" lists of the other services; the status comes first.
class wfm__TaskInfoArray
{ public:
    std::string status 1;
    std::vector<wfm__TaskInfo*> values 0;
    struct soap *soap;
};

class wfm__TaskInfoStatus
{ public:
    std::string status 1;
    wfm__TaskInfo *taskInfo 0;
    struct soap *soap;
};

//gsoap wfm service method-action: getTaskList ""
int wfm__getTaskList(
    wfm__UserDetail *userDetail,
    std::string versionID,
    struct wfm__getTaskListResponse { wfm__TaskInfoArray *_result; } &response);

//gsoap wfm service method-action: lockTask ""
int wfm__lockTask(
    wfm__UserDetail *userDetail,
    std::string taskID,
    struct wfm__lockTaskResponse { wfm__TaskInfoStatus *_result; } &response);

//gsoap wfm service method-action: releaseTask ""
int wfm__releaseTask(
    wfm__UserDetail *userDetail,
    std::string taskID,
    bool isCancel,
    wfm__VariableArray *variables,
    struct wfm__releaseTaskResponse { wfm__TaskInfoStatus *_result; } &response);
